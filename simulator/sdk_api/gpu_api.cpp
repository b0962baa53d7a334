// The SDK's GPU functions over the emulated GPU.
#include <functional>
#include <string>

#include "control_state/call_args.h"
#include "decoding/gpu_emulation.h"
#include "ksvlib.h"
#include "rig/rig_state.h"
#include "sdk_call/sdk_call.h"

using namespace ksvsim;

namespace {

// The GPU emulation follows the rig's gpu line once the rig exists; a GPU call may be the
// first to need it.
KSVRESULT gpuCall(const char *function, std::string args, const std::function<KSVRESULT()> &body) {
    return sdkCall(function, std::move(args), Availability::afterStart, [&] {
        // Every GPU function below goes through here, so rigGpuEnabled runs before each body and
        // not just once.
        rigGpuEnabled();
        return body();
    });
}

}  // namespace

KSVLIB_API KSVRESULT KSV_GetAvailableGPUProcess(void) {
    return gpuCall("KSV_GetAvailableGPUProcess", "", [] {
        // A missing GPU shows only in the result code, KSV_ERROR_NOTSUPPORT; there is no output to
        // fill.
        return GpuEmulation::instance().present() ? KSV_SUCCEEDED : KSV_ERROR_NOTSUPPORT;
    });
}

KSVLIB_API KSVRESULT KSV_SetupGPUDecode(KSV_GPU_SETUP setup) {
    // Only the width and height of the setup are recorded in the call arguments, but the whole
    // struct goes to setup.
    return gpuCall("KSV_SetupGPUDecode", callArgs("width", setup.width, "height", setup.height),
                   [&] { return GpuEmulation::instance().setup(setup); });
}

KSVLIB_API KSVRESULT KSV_TeardownGPUDecode(void) {
    return gpuCall("KSV_TeardownGPUDecode", "", [] { return GpuEmulation::instance().teardown(); });
}

KSVLIB_API KSVRESULT KSV_IsSetupGPUDecode(uint8_t *isSetup) {
    return gpuCall("KSV_IsSetupGPUDecode", callArgs("isSetup", isSetup), [&] {
        // setUp starts false and is copied out only after isSetup succeeds; a null output is
        // rejected before the emulation is asked.
        bool setUp = false;
        if (isSetup == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        // A failing isSetup returns its result at once, so *isSetup keeps whatever the caller had
        // there.
        if (const KSVRESULT result = GpuEmulation::instance().isSetup(&setUp)) {
            return result;
        }
        *isSetup = setUp ? 1 : 0;
        applyForcedOutput("KSV_IsSetupGPUDecode", "isSetup", isSetup);
        return KSV_SUCCEEDED;
    });
}

KSVLIB_API KSVRESULT KSV_GetGPULastError(int32_t *error) {
    return gpuCall("KSV_GetGPULastError", callArgs("error", error), [&] {
        if (error == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        // lastError writes straight into the caller's variable; on failure its result is returned
        // and no forced output is applied.
        if (const KSVRESULT result = GpuEmulation::instance().lastError(error)) {
            return result;
        }
        applyForcedOutput("KSV_GetGPULastError", "error", error);
        return KSV_SUCCEEDED;
    });
}

KSVLIB_API KSVRESULT KSV_DecodeGPU(uint32_t download, const uint8_t *source, void **buffer,
                                   int32_t pitch) {
    return gpuCall(
        "KSV_DecodeGPU",
        callArgs("download", download, "source", source, "buffer", buffer, "pitch", pitch),
        [&] { return GpuEmulation::instance().decode(download, source, buffer, pitch); });
}
