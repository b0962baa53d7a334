/*
 * Checks toDeviceInfoList: the first count entries of a detection result are copied, at most
 * sixteen of them.
 */
#include "detection.h"
#include "unit.h"

TEST(detection_result_becomes_at_most_sixteen_device_infos) {
    KSV_DETECT_RESULT result{};
    CHECK(toDeviceInfoList(result).empty());

    result.count = 2;
    result.deviceNo[0] = 3;
    result.deviceType[0] = KSV_DEVICE_KR5;
    // All bits set read back as -1, so the number is taken as signed.
    result.deviceNo[1] = 0xFFFFFFFFu;
    result.deviceType[1] = KSV_DEVICE_NX4;
    result.ipAddress[1] = (192u << 24) | (168u << 16) | 10u;
    const auto two = toDeviceInfoList(result);
    CHECK_EQ(two.size(), 2u);
    CHECK_EQ(two[0].deviceNo, 3);
    CHECK_EQ(two[0].deviceType, KSV_DEVICE_KR5);
    CHECK_EQ(two[0].ipAddress, "");
    CHECK_EQ(two[1].deviceNo, -1);
    CHECK_EQ(two[1].ipAddress, "192.168.0.10");

    result.count = 20;
    result.deviceType[15] = 7;  // not a member: copied unchanged
    const auto capped = toDeviceInfoList(result);
    CHECK_EQ(capped.size(), 16u);
    CHECK_EQ(static_cast<int>(capped[15].deviceType), 7);
}
