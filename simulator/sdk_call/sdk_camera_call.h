// The shape of every SDK function that works on an open camera: the common guard, then the
// camera that `handle` names, with the rig locked for the call's work.
#ifndef KSVSIM_SDK_CAMERA_CALL_H
#define KSVSIM_SDK_CAMERA_CALL_H

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "control_state/call_args.h"
#include "control_state/control.h"
#include "ksvlib.h"
#include "rig/camera.h"
#include "rig/rig_state.h"
#include "sdk_call.h"

namespace ksvsim {

// body(Camera &), or body(Rig &, Camera &) when it needs the rest of the rig, -> KSVRESULT, with
// the rig locked; run only when `handle` names an open camera (else 10 or 4).
template <typename Body>
KSVRESULT withCamera(KSV_HANDLE handle, Body &&body) {
    return RigState::instance().with([&](Rig &rig) -> KSVRESULT {
        Camera *camera = nullptr;
        if (const KSVRESULT result = rig.cameraFor(handle, camera)) {
            return result;
        }
        if constexpr (std::is_invocable_v<Body, Rig &, Camera &>) {
            return body(rig, *camera);
        } else {
            return body(*camera);
        }
    });
}

// The same inside the common guard of an SDK function.
template <typename Body>
KSVRESULT cameraCall(const char *function, std::string args, KSV_HANDLE handle, Body &&body) {
    return sdkCall(function, std::move(args), Availability::afterStart,
                   [&] { return withCamera(handle, body); });
}

// A setting that a running transfer depends on: 23 while one runs, else apply(camera).
template <typename Apply>
KSVRESULT idleSetting(const char *function, std::string args, KSV_HANDLE handle, Apply &&apply) {
    return cameraCall(function, std::move(args), handle, [&](Camera &camera) -> KSVRESULT {
        if (const KSVRESULT busy = camera.requireIdle()) {
            return busy;
        }
        return apply(camera);
    });
}

// A getter's call: 26 first when `feature` is given and the camera's model lacks it, else
// body(camera).
template <typename Body>
KSVRESULT getterCall(const char *function, KSV_HANDLE handle, std::optional<KSV_CAPABILITY> feature,
                     Body &&body) {
    return cameraCall(function, callArgs("handle", handle), handle,
                      [&](Camera &camera) -> KSVRESULT {
                          if (feature) {
                              if (const KSVRESULT missing = camera.require(*feature)) {
                                  return missing;
                              }
                          }
                          return body(camera);
                      });
}

// A getter of one value, read(camera), reported in the output named `field` (5 when null).
template <typename T, typename Read>
KSVRESULT getValue(const char *function, KSV_HANDLE handle, const char *field, T *out, Read &&read,
                   std::optional<KSV_CAPABILITY> feature = std::nullopt) {
    return getterCall(function, handle, feature, [&](Camera &camera) {
        if (out == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        *out = static_cast<T>(read(camera));
        applyForcedOutput(function, field, out);
        return KSV_SUCCEEDED;
    });
}

// A getter of a pair of values, read(camera) -> std::pair, in the outputs firstField and
// secondField.
template <typename T1, typename T2, typename Read>
KSVRESULT getPair(const char *function, KSV_HANDLE handle, const char *firstField, T1 *first,
                  const char *secondField, T2 *second, Read &&read,
                  std::optional<KSV_CAPABILITY> feature = std::nullopt) {
    return getterCall(function, handle, feature, [&](Camera &camera) {
        if (first == nullptr || second == nullptr) {
            return KSV_ERROR_ILLEGAL_ARG;
        }
        const auto values = read(camera);
        *first = static_cast<T1>(values.first);
        *second = static_cast<T2>(values.second);
        applyForcedOutput(function, firstField, first);
        applyForcedOutput(function, secondField, second);
        return KSV_SUCCEEDED;
    });
}

}  // namespace ksvsim

#endif
