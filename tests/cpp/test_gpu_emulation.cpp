// A rig without a GPU: every GPU operation answers "not supported".
#include "decoding/gpu_emulation.h"
#include "unit.h"

using namespace ksvsim;

TEST(without_a_gpu_every_gpu_operation_is_not_supported) {
    GpuEmulation &gpu = GpuEmulation::instance();
    CHECK_EQ(gpu.setup({64, 64}), KSV_SUCCEEDED);
    setGpuPresent(false);
    CHECK(!gpu.present());
    bool setUp = true;
    int32_t error = -1;
    void *buffer = nullptr;
    const uint8_t frame[2] = {1, KSV_DEVICECODE_NX4_MONO};
    CHECK_EQ(gpu.isSetup(&setUp), KSV_ERROR_NOTSUPPORT);
    CHECK_EQ(gpu.setup({64, 64}), KSV_ERROR_NOTSUPPORT);
    CHECK_EQ(gpu.teardown(), KSV_ERROR_NOTSUPPORT);
    CHECK_EQ(gpu.lastError(&error), KSV_ERROR_NOTSUPPORT);
    CHECK_EQ(gpu.decode(0, frame, &buffer, 64), KSV_ERROR_NOTSUPPORT);
    setGpuPresent(true);
    CHECK_EQ(gpu.isSetup(&setUp), KSV_SUCCEEDED);
    CHECK(!setUp);  // the set-up went with the GPU
}
