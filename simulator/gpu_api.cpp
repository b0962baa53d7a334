// The SDK's GPU functions over the emulated GPU.
#include "call_args.h"
#include "gpu_emulation.h"
#include "ksvlib.h"
#include "sdk_call.h"

using namespace ksvsim;

// Each function hands sdkCall its name, its arguments as recorded text and
// Availability::afterStart, and puts its work in the lambda.
KSVLIB_API KSVRESULT KSV_GetAvailableGPUProcess(void) {
    return sdkCall("KSV_GetAvailableGPUProcess", "", Availability::afterStart, [] {
        // Availability follows the rig's GPU switch alone, not whether a set-up exists.
        return GpuEmulation::instance().present() ? KSV_SUCCEEDED : KSV_ERROR_NOTSUPPORT;
    });
}

KSVLIB_API KSVRESULT KSV_SetupGPUDecode(KSV_GPU_SETUP setup) {
    return sdkCall("KSV_SetupGPUDecode", callArgs("width", setup.width, "height", setup.height),
                   Availability::afterStart, [&] { return GpuEmulation::instance().setup(setup); });
}

KSVLIB_API KSVRESULT KSV_TeardownGPUDecode(void) {
    return sdkCall("KSV_TeardownGPUDecode", "", Availability::afterStart,
                   [] { return GpuEmulation::instance().teardown(); });
}

KSVLIB_API KSVRESULT KSV_IsSetupGPUDecode(uint8_t *isSetup) {
    return sdkCall("KSV_IsSetupGPUDecode", callArgs("isSetup", isSetup), Availability::afterStart,
                   [&] {
                       bool setUp = false;
                       // A null output is refused before the GPU is asked, so nothing is written.
                       if (isSetup == nullptr) {
                           return KSV_ERROR_ILLEGAL_ARG;
                       }
                       // Without a GPU the error is returned and *isSetup is left unchanged.
                       if (const KSVRESULT result = GpuEmulation::instance().isSetup(&setUp)) {
                           return result;
                       }
                       *isSetup = setUp ? 1 : 0;
                       // Applied after the real value is stored, so a forced value replaces it.
                       applyForcedOutput("KSV_IsSetupGPUDecode", "isSetup", isSetup);
                       return KSV_SUCCEEDED;
                   });
}

KSVLIB_API KSVRESULT KSV_GetGPULastError(int32_t *error) {
    return sdkCall("KSV_GetGPULastError", callArgs("error", error), Availability::afterStart, [&] {
        if (error == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        // lastError writes straight into the caller's int; on failure it is not written.
        if (const KSVRESULT result = GpuEmulation::instance().lastError(error)) {
            return result;
        }
        // As in KSV_IsSetupGPUDecode, the forced value is applied over the real one.
        applyForcedOutput("KSV_GetGPULastError", "error", error);
        return KSV_SUCCEEDED;
    });
}

KSVLIB_API KSVRESULT KSV_DecodeGPU(uint32_t download, const uint8_t *source, void **buffer,
                                   int32_t pitch) {
    // All four arguments are recorded, including the pointers, before the decode runs.
    return sdkCall(
        "KSV_DecodeGPU",
        callArgs("download", download, "source", source, "buffer", buffer, "pitch", pitch),
        Availability::afterStart,
        [&] { return GpuEmulation::instance().decode(download, source, buffer, pitch); });
}
