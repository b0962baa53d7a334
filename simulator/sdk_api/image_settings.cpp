// Resolution, frame rate and shutter, exposure, ring buffer, transfer time-outs and the
// quantization table.
#include <algorithm>
#include <string>
#include <utility>

#include "ksvlib.h"
#include "sdk_call/reported_format.h"
#include "sdk_call/sdk_camera_call.h"

using namespace ksvsim;

namespace {

// A new frame period or exposure puts the sync output's magnification back to x1.
KSVRESULT resettingSyncOutMagnification(Camera &camera, KSVRESULT result) {
    // Only a successful change resets the magnification; a rejected frame rate or exposure leaves
    // it as it was.
    if (result == KSV_SUCCEEDED) {
        camera.signals.resetSyncOutMagnification();
    }
    return result;
}

std::pair<int32_t, int32_t> sizePair(Size size) {
    // Turns a Size into the width-then-height pair that getPair writes into its two outputs.
    return {size.width, size.height};
}

// Table entries separated by commas, as the call record shows them.
std::string tableText(const uint16_t *table) noexcept {
    // Building the text can throw on allocation; catching here keeps the noexcept function from
    // ending the process and yields an empty record instead.
    try {
        if (table == nullptr) {
            // A null table is recorded as "0"; the setter that uses this text then rejects it with
            // KSV_ERROR_ILLEGAL_ARG.
            return "0";
        }
        std::string text;
        // Exactly KSV_Q_COUNT entries are read, so the caller's array must hold at least that
        // many; a table starting 16, 11, 10 gives "16,11,10,...".
        for (int i = 0; i < KSV_Q_COUNT; ++i) {
            // The first entry gets no comma before it, so the text never starts with a separator.
            text += (i == 0 ? "" : ",") + std::to_string(table[i]);
        }
        return text;
    } catch (...) {
        return std::string();  // without memory the call record stays empty
    }
}

}  // namespace

KSVLIB_API KSVRESULT KSV_GetResolution(KSV_HANDLE handle, int32_t *width, int32_t *height) {
    return getPair("KSV_GetResolution", handle, "width", width, "height", height,
                   [&](const Camera &camera) {
                       // The camera's own resolution, whatever output a test forces.
                       noteReportedResolution(handle, camera.id(), camera.image.resolution());
                       // The same resolution that was just noted is returned, and getPair writes
                       // it to width and height.
                       return sizePair(camera.image.resolution());
                   });
}

KSVLIB_API KSVRESULT KSV_SetResolution(KSV_HANDLE handle, int32_t width, int32_t height) {
    return idleSetting("KSV_SetResolution",
                       callArgs("handle", handle, "width", width, "height", height), handle,
                       [&](Camera &camera) {
                           // setResolution alone decides which sizes are accepted; the reported
                           // resolution is noted only when it returns KSV_SUCCEEDED.
                           const KSVRESULT result = camera.image.setResolution(width, height);
                           if (result == KSV_SUCCEEDED) {
                               // The caller knows the resolution that it set.
                               noteReportedResolution(handle, camera.id(),
                                                      camera.image.resolution());
                           }
                           return result;
                       });
}

KSVLIB_API KSVRESULT KSV_GetMaxResolution(KSV_HANDLE handle, int32_t *width, int32_t *height) {
    // The maximum comes from the camera's image settings, while the limits below come straight
    // from the model.
    return getPair("KSV_GetMaxResolution", handle, "width", width, "height", height,
                   [](const Camera &camera) { return sizePair(camera.image.maxResolution()); });
}

KSVLIB_API KSVRESULT KSV_GetResolutionLimit(KSV_HANDLE handle, KSV_RESOLUTION_LIMIT *limit) {
    return cameraCall("KSV_GetResolutionLimit", callArgs("handle", handle), handle,
                      [&](const Camera &camera) {
                          // A null output is rejected before any field is filled.
                          if (limit == nullptr) {
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          const CameraModel &model = camera.model();
                          *limit = {model.width.max,  model.height.max, model.width.min,
                                    model.height.min, model.width.step, model.height.step};
                          const char *function = "KSV_GetResolutionLimit";
                          // Each of the six fields is forced under its own name after all six have
                          // been filled from the model; forcing only "widthMin", for example,
                          // leaves the other five as the model gives them.
                          applyForcedOutput(function, "widthMax", &limit->widthMax);
                          applyForcedOutput(function, "heightMax", &limit->heightMax);
                          applyForcedOutput(function, "widthMin", &limit->widthMin);
                          applyForcedOutput(function, "heightMin", &limit->heightMin);
                          applyForcedOutput(function, "widthStep", &limit->widthStep);
                          applyForcedOutput(function, "heightStep", &limit->heightStep);
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_GetFramerateLimit(KSV_HANDLE handle, KSV_FRAMERATE_LIMIT *limit) {
    return cameraCall(
        "KSV_GetFramerateLimit", callArgs("handle", handle), handle, [&](const Camera &camera) {
            if (limit == nullptr) {
                // A null output is rejected before either bound is written.
                return KSV_ERROR_ILLEGAL_ARG;
            }
            *limit = {camera.model().framerateMin, camera.model().framerateMax};
            // The two bounds come from the model and are forced separately, so a test can override
            // one and keep the other.
            applyForcedOutput("KSV_GetFramerateLimit", "framerateMin", &limit->framerateMin);
            applyForcedOutput("KSV_GetFramerateLimit", "framerateMax", &limit->framerateMax);
            return KSV_SUCCEEDED;
        });
}

KSVLIB_API KSVRESULT KSV_GetFramerateShutter(KSV_HANDLE handle, int32_t *framerate,
                                             int32_t *shutter) {
    return getPair("KSV_GetFramerateShutter", handle, "framerate", framerate, "shutter", shutter,
                   [](const Camera &camera) {
                       // Frame rate and shutter are read together from the image settings and
                       // written by getPair as one pair.
                       return std::pair(camera.image.framerate(), camera.image.shutter());
                   });
}

KSVLIB_API KSVRESULT KSV_SetFramerateShutter(KSV_HANDLE handle, int32_t framerate,
                                             int32_t shutter) {
    return idleSetting("KSV_SetFramerateShutter",
                       callArgs("handle", handle, "framerate", framerate, "shutter", shutter),
                       handle, [&](Camera &camera) {
                           // Synchronised to an outside signal, the camera takes its frame rate
                           // from that signal.
                           if (camera.signals.syncInMode() != KSV_SYNC_INTERNAL &&
                               framerate != camera.image.framerate()) {
                               // Example: with the sync input on anything but KSV_SYNC_INTERNAL
                               // and a current frame rate of 500, asking for 500 with a new
                               // shutter goes on, while asking for 1000 returns
                               // KSV_ERROR_SYNC_EXTERNAL before anything changes.
                               return KSV_ERROR_SYNC_EXTERNAL;
                           }
                           // setFramerateShutter checks and stores both values; its result also
                           // decides whether the sync output's magnification goes back to x1.
                           return resettingSyncOutMagnification(
                               camera, camera.image.setFramerateShutter(framerate, shutter));
                       });
}

KSVLIB_API KSVRESULT KSV_GetMaxFramerate(KSV_HANDLE handle, int32_t *framerate) {
    // The maximum frame rate is read from the camera's image settings rather than from the model's
    // limits.
    return getValue("KSV_GetMaxFramerate", handle, "framerate", framerate,
                    [](const Camera &camera) { return camera.image.maxFramerate(); });
}

KSVLIB_API KSVRESULT KSV_GetExposeTime(KSV_HANDLE handle, int32_t *expOn, int32_t *expOff) {
    return getPair("KSV_GetExposeTime", handle, "expOn", expOn, "expOff", expOff,
                   [](const Camera &camera) {
                       return std::pair(camera.image.exposeOn(), camera.image.exposeOff());
                   });
}

KSVLIB_API KSVRESULT KSV_SetExposeTime(KSV_HANDLE handle, int32_t expOn, int32_t expOff) {
    return idleSetting(
        "KSV_SetExposeTime", callArgs("handle", handle, "expOn", expOn, "expOff", expOff), handle,
        [&](Camera &camera) {
            // A successful exposure change resets the magnification in the same way as a frame
            // rate change.
            return resettingSyncOutMagnification(camera, camera.image.setExposeTime(expOn, expOff));
        });
}

KSVLIB_API KSVRESULT KSV_GetMinExposeTime(KSV_HANDLE handle, int32_t *expOn, int32_t *expOff) {
    return getPair("KSV_GetMinExposeTime", handle, "expOn", expOn, "expOff", expOff,
                   [](const Camera &camera) {
                       // The minimum exposure comes fixed from the model, not from the camera's
                       // current settings.
                       return std::pair(camera.model().minExposeOn, camera.model().minExposeOff);
                   });
}

KSVLIB_API KSVRESULT KSV_GetColorType(KSV_HANDLE handle, KSV_COLOR_TYPE *colorType) {
    // The color type is a property of the model, read without any capability check.
    return getValue("KSV_GetColorType", handle, "colorType", colorType,
                    [](const Camera &camera) { return camera.model().colorType; });
}

KSVLIB_API KSVRESULT KSV_GetRingBufferCount(KSV_HANDLE handle, int32_t *count) {
    // The count is read from the image settings and written by getValue.
    return getValue("KSV_GetRingBufferCount", handle, "count", count,
                    [](const Camera &camera) { return camera.image.ringBufferCount(); });
}

KSVLIB_API KSVRESULT KSV_SetRingBufferCount(KSV_HANDLE handle, int32_t count) {
    return idleSetting("KSV_SetRingBufferCount", callArgs("handle", handle, "count", count), handle,
                       [&](Camera &camera) { return camera.image.setRingBufferCount(count); });
}

KSVLIB_API KSVRESULT KSV_GetXferTimeOut(KSV_HANDLE handle, int32_t *single, int32_t *continuous) {
    return getPair("KSV_GetXferTimeOut", handle, "single", single, "continuous", continuous,
                   [](const Camera &camera) {
                       // Both time-outs are read from the image settings and returned as one pair.
                       return std::pair(camera.image.singleTimeout(),
                                        camera.image.continuousTimeout());
                   });
}

KSVLIB_API KSVRESULT KSV_SetXferTimeOut(KSV_HANDLE handle, int32_t single, int32_t continuous) {
    return idleSetting(
        "KSV_SetXferTimeOut",
        callArgs("handle", handle, "single", single, "continuous", continuous), handle,
        [&](Camera &camera) { return camera.image.setXferTimeout(single, continuous); });
}

KSVLIB_API KSVRESULT KSV_GetQuantization2(KSV_HANDLE handle, uint16_t *table) {
    return cameraCall("KSV_GetQuantization2", callArgs("handle", handle), handle,
                      [&](const Camera &camera) {
                          if (table == nullptr) {
                              // A null table is rejected; otherwise every entry of the camera's
                              // table is copied into the caller's array, which must have room for
                              // all of them.
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          const QuantizationTable &own = camera.image.quantization();
                          std::copy(own.begin(), own.end(), table);
                          // A forced "table" value stands in every entry.
                          for (int i = 0; i < KSV_Q_COUNT; ++i) {
                              applyForcedOutput("KSV_GetQuantization2", "table", &table[i]);
                          }
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_SetQuantization2(KSV_HANDLE handle, const uint16_t *table) {
    return idleSetting("KSV_SetQuantization2",
                       callArgs("handle", handle, "table", tableText(table)), handle,
                       [&](Camera &camera) {
                           if (table == nullptr) {
                               return KSV_ERROR_ILLEGAL_ARG;
                           }
                           // newTable starts zeroed and exactly KSV_Q_COUNT entries are copied
                           // into it from the caller.
                           QuantizationTable newTable{};
                           std::copy(table, table + KSV_Q_COUNT, newTable.begin());
                           // The whole-table form reports success without using a result from
                           // setQuantization, while the single-entry setter below returns what
                           // setQuantization(index, value) gives.
                           camera.image.setQuantization(newTable);
                           return KSV_SUCCEEDED;
                       });
}

KSVLIB_API KSVRESULT KSV_GetQuantization(KSV_HANDLE handle, uint32_t index, uint16_t *value) {
    return cameraCall("KSV_GetQuantization", callArgs("handle", handle, "index", index), handle,
                      [&](const Camera &camera) {
                          // index is unsigned, so the single range test also rejects values that
                          // wrapped from negatives; an index equal to KSV_Q_COUNT is the first one
                          // refused.
                          if (value == nullptr || index >= KSV_Q_COUNT) {
                              return KSV_ERROR_ILLEGAL_ARG;
                          }
                          *value = camera.image.quantization()[index];
                          applyForcedOutput("KSV_GetQuantization", "value", value);
                          return KSV_SUCCEEDED;
                      });
}

KSVLIB_API KSVRESULT KSV_SetQuantization(KSV_HANDLE handle, uint32_t index, uint16_t value) {
    return idleSetting("KSV_SetQuantization",
                       callArgs("handle", handle, "index", index, "value", value), handle,
                       [&](Camera &camera) { return camera.image.setQuantization(index, value); });
}
