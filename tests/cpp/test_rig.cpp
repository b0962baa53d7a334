/*
 * Checks the simulated rig: a camera's sequence numbers as the rig text sets them, the frame
 * settings a camera reports, that ImageSettings' maxima agree with what its setters accept for
 * both models, and the camera clock's calendar conversion and range.
 */
#include "rig/camera_clock.h"
#include "rig/image_settings.h"
#include "rig/rig.h"
#include "rig/rig_text.h"
#include "unit.h"

using namespace ksvsim;

TEST(a_rig_line_sets_the_first_sequence_number_which_wraps_and_resets) {
    // The word sequence 65534 sets camera 2's first number; camera 3, without it, starts at 0.
    Rig rig(parseRigText("kr5 2 mono sequence 65534\nkr5 3\n"), nullptr);
    Camera &camera = *rig.findUsb(2);
    CHECK_EQ(rig.findUsb(3)->sequenceNo(), 0);
    CHECK_EQ(camera.takeSequenceNo(), 65534);
    CHECK_EQ(camera.takeSequenceNo(), 65535);
    // After 65535 the number wraps to 0.
    CHECK_EQ(camera.takeSequenceNo(), 0);
    camera.resetSequenceNo();
    CHECK_EQ(camera.sequenceNo(), 0);
    // resetSequenceNo() goes to 0, while restart() returns to the number from the rig text.
    camera.restart();
    CHECK_EQ(camera.sequenceNo(), 65534);
}

TEST(frame_settings_are_what_the_camera_is_set_to) {
    Rig rig(parseRigText(defaultRigText()), nullptr);
    Camera &camera = rig.cameras().back();
    CHECK_EQ(camera.image.setResolution(640, 480), KSV_SUCCEEDED);
    CHECK(camera.clock.set(1700000000));
    const FrameSettings frame = camera.frameSettings();
    CHECK_EQ(frame.deviceCode, KSV_DEVICECODE_NX4_COLOR);
    CHECK_EQ(frame.colorType, KSV_COLOR_COLOR);
    CHECK_EQ(frame.resolution.width, 640);
    CHECK_EQ(frame.resolution.height, 480);
    CHECK(frame.quantization == defaultQuantizationTable);
    // A second may pass between set() and the read.
    CHECK(frame.epochSeconds - 1700000000u <= 1u);
}

// At every frame rate the largest resolution is accepted and one step more is refused; at every
// resolution the highest frame rate is accepted and one more is refused.
void checkMaximaAgree(const CameraModel &model) {
    // A step of 97 samples the frame rates from the lowest up.
    for (int32_t framerate = model.framerateMin; framerate <= model.framerateMax; framerate += 97) {
        ImageSettings image(model);
        // Starting at the smallest resolution so that each sampled frame rate can be set.
        image.setResolution(model.width.min, model.height.min);
        CHECK_EQ(image.setFramerateShutter(framerate, framerate), KSV_SUCCEEDED);
        const Size largest = image.maxResolution();
        CHECK_EQ(image.setResolution(largest.width, largest.height + model.height.step),
                 KSV_ERROR_ILLEGAL_RESOLUTION);
        CHECK_EQ(image.setResolution(largest.width, largest.height), KSV_SUCCEEDED);
        CHECK_EQ(image.maxFramerate() >= framerate, true);
    }
    for (int32_t height = model.height.min; height <= model.height.max;
         height += model.height.step * 25) {
        ImageSettings image(model);
        // The lowest frame rate goes first, so the widest resolution is accepted at every height.
        image.setFramerateShutter(model.framerateMin, model.framerateMin);
        CHECK_EQ(image.setResolution(model.width.max, height), KSV_SUCCEEDED);
        const int32_t fastest = image.maxFramerate();
        CHECK_EQ(image.setFramerateShutter(fastest + 1, fastest + 1), KSV_ERROR_ILLEGAL_FRAME_RATE);
        CHECK_EQ(image.setFramerateShutter(fastest, fastest), KSV_SUCCEEDED);
    }
}

TEST(frame_rate_and_resolution_maxima_agree_with_what_the_setters_accept) {
    checkMaximaAgree(kr5Model());
    checkMaximaAgree(nx4Model(KSV_COLOR_MONO));
}

TEST(camera_clock_takes_calendar_times_in_utc) {
    // value_or with a value the answer cannot be makes a missing result fail the check.
    CHECK_EQ(CameraClock::fromCalendar(1970, 1, 1, 0, 0, 0).value_or(1), 0u);
    CHECK_EQ(CameraClock::fromCalendar(2024, 2, 29, 12, 30, 15).value_or(0), 1709209815u);
    CHECK_EQ(CameraClock::fromCalendar(9999, 12, 31, 23, 59, 59).value_or(0),
             CameraClock::maxEpochSeconds);
    // 2100 is not a leap year, so February 29 is refused.
    CHECK(!CameraClock::fromCalendar(2100, 2, 29, 0, 0, 0));
    CameraClock clock;
    CHECK(clock.set(1709209815));
    const uint64_t now = clock.epochSeconds();
    CHECK(now >= 1709209815u && now <= 1709209816u);
    // One second past the largest value is refused.
    CHECK(!clock.set(CameraClock::maxEpochSeconds + 1));
}
