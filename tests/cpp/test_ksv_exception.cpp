/*
 * Checks the two exception classes: KSVException builds its text as function name, colon, code, a
 * blank and the code's message, keeps the code in errorCode, and can take a ready text instead;
 * WrapperException carries a plain text, and copies of both keep their text.
 */
#include <cstring>
#include <memory>

#include "ksv_exception.h"
#include "unit.h"

TEST(sdk_failure_message_names_function_code_and_text) {
    const KSVException e("KSV_GetResolution", 10);
    CHECK_EQ(std::string(e.what()), "KSV_GetResolution:10 the device is not open.");
    CHECK_EQ(e.errorCode, 10);
    CHECK_EQ(std::string(KSVException("KSV_GetResolution", 0).what()),
             "KSV_GetResolution:0 succeeded");
    CHECK_EQ(std::string(KSVException("KSV_ResetDevice", 26).what()),
             "KSV_ResetDevice:26 this function is not supported.");
}

TEST(codes_without_text_end_with_the_blank) {
    // Codes 38 and -1 have no message, so the text stops after the blank.
    CHECK_EQ(std::string(KSVException("KSV_GetResolution", 38).what()), "KSV_GetResolution:38 ");
    CHECK_EQ(std::string(KSVException("KSV_GetResolution", -1).what()), "KSV_GetResolution:-1 ");
    CHECK_EQ(KSVException("KSV_GetResolution", -1).errorCode, -1);
    // The smallest 32-bit value is printed in full.
    CHECK_EQ(std::string(KSVException("X", INT32_MIN).what()), "X:-2147483648 ");
}

TEST(message_table_keeps_its_odd_texts) {
    // The texts are matched letter for letter.
    CHECK_EQ(std::string(KSVException("F", 28).what()), "F:28 failed to allocate buffer.");
    CHECK_EQ(std::string(KSVException("F", 12).what()),
             "F:12 failed to write data from the device.");
    CHECK_EQ(std::string(KSVException("F", 37).what()),
             "F:37 external sync signal is not detected.");
    CHECK_EQ(std::string(KSVException("F", 13).what()), "F:13 couldn't load sdk modules.");
}

TEST(ready_message_is_taken_unchanged) {
    // Wrapped in Message, the text is used as it is, with no name or code added.
    const KSVException e(KSVException::Message{"couldn't find any camera"}, 3);
    CHECK_EQ(std::string(e.what()), "couldn't find any camera");
    CHECK_EQ(e.errorCode, 3);
}

TEST(copies_outlive_the_original) {
    std::unique_ptr<KSVException> original(new KSVException("KSV_CloseDevice", 36));
    const KSVException copy(*original);
    std::unique_ptr<WrapperException> wrapperOriginal(
        new WrapperException("delay must not be negative."));
    const WrapperException wrapperCopy(*wrapperOriginal);
    // The originals are released before the reads, so each copy must hold its own text.
    original.reset();
    wrapperOriginal.reset();
    CHECK_EQ(std::string(copy.what()), "KSV_CloseDevice:36 failed to close the device.");
    CHECK_EQ(copy.errorCode, 36);
    CHECK_EQ(std::string(wrapperCopy.what()), "delay must not be negative.");
}

TEST(neither_class_catches_the_other) {
    bool caughtAsStd = false;
    try {
        try {
            // WrapperException is not caught as a KSVException and falls through to the
            // std::exception handler.
            throw WrapperException("x");
        } catch (const KSVException &) {
            CHECK(false);
        }
    } catch (const std::exception &e) {
        caughtAsStd = std::strcmp(e.what(), "x") == 0;
    }
    CHECK(caughtAsStd);
}
