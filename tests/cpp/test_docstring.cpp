/*
 * Checks the Docstring builder: each block (summary, paragraph, titled section) is padded with
 * spaces to the width, blocks are parted by a padded empty line, and str() ends with the closing
 * quote line. Lines that start with the two quotes are two shorter than the width, and each quote
 * character inside a line takes two columns.
 */
#include "docstring.h"
#include "unit.h"

namespace {

// A run of count spaces, the padding the expected texts are built from.
std::string blanks(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

}  // namespace

TEST(method_docstring_fills_to_width_with_quote_lines_two_shorter) {
    const std::string doc = Docstring(50)
                                .summary("Get shutter speed of the device.")
                                .paragraph({"Shutter speed is in 1/x[sec] units."})
                                .section("Parameters", {{"framerate : int", {"to set."}},
                                                        {"shutter : int", {"1/x[sec]."}}})
                                .section("Returns", {{"int", {"the shutter speed 1/x[sec]."}}})
                                .str();
    const std::string expected =
        "\"\"Get shutter speed of the device." + blanks(14) + "\n" + blanks(50) + "\n" +
        "Shutter speed is in 1/x[sec] units." + blanks(15) + "\n" + blanks(50) + "\n" +
        "Parameters" + blanks(40) + "\n" + "----------" + blanks(40) + "\n" + "framerate : int" +
        blanks(35) + "\n" + "    to set." + blanks(39) + "\n" + "shutter : int" + blanks(37) +
        "\n" + "    1/x[sec]." + blanks(37) + "\n" + blanks(50) + "\n" + "Returns" + blanks(43) +
        "\n" + "-------" + blanks(43) + "\n" + "int" + blanks(47) + "\n" +
        "    the shutter speed 1/x[sec]." + blanks(19) + "\n" + "\"\"" + blanks(46) + "\n";
    CHECK_EQ(doc, expected);
}

TEST(class_docstring_has_no_summary_and_counts_inner_quotes_twice) {
    const std::string doc =
        Docstring(50)
            .summary("")
            .paragraph({"Network information of the adapter or the device."})
            .section("Attributes", {{"ipAddress : str", {"IP address. (e.g. \"192.168.0.10\")"}},
                                    {"deviceCode : int", {"Device code."}}})
            .str();
    // The empty summary still gives its quote line; in the attribute text, 37 characters plus two
    // for the two quotes leave 11 blanks to reach 50.
    const std::string expected =
        "\"\"" + blanks(46) + "\n" + blanks(50) + "\n" +
        "Network information of the adapter or the device." + " \n" + blanks(50) + "\n" +
        "Attributes" + blanks(40) + "\n" + "----------" + blanks(40) + "\n" + "ipAddress : str" +
        blanks(35) + "\n" + "    IP address. (e.g. \"192.168.0.10\")" + blanks(11) + "\n" +
        "deviceCode : int" + blanks(34) + "\n" + "    Device code." + blanks(34) + "\n" + "\"\"" +
        blanks(46) + "\n";
    CHECK_EQ(doc, expected);
}

TEST(other_width_keeps_long_lines_and_takes_an_exact_summary_length) {
    const std::string doc =
        Docstring(46)
            .summary("Reset the device.", 45)
            .paragraph({"Supported only for a USB camera created from a device number."})
            .str();
    // The second argument to summary() is the whole quote line's length, 2 + 17 + 26 = 45; the
    // 61-character paragraph is longer than 46 and is kept unpadded.
    const std::string expected = "\"\"Reset the device." + blanks(26) + "\n" + blanks(46) + "\n" +
                                 "Supported only for a USB camera created from a device number.\n" +
                                 "\"\"" + blanks(42) + "\n";
    CHECK_EQ(doc, expected);
}

TEST(lines_can_stand_as_given_and_the_closing_line_can_be_shorter) {
    const std::string doc =
        Docstring(50).summary("Reset the sequence number.\t\t\t\t   ", 0).str(44);
    const std::string expected =
        "\"\"Reset the sequence number.\t\t\t\t   \n\"\"" + blanks(42) + "\n";
    CHECK_EQ(doc, expected);
}

TEST(an_empty_line_before_the_closing_line) {
    const std::string doc =
        Docstring(50).summary("This closes camera.").paragraph({"Close."}).line("").str();
    // line("") gives the one padded empty line ahead of the closing line.
    const std::string expected = "\"\"This closes camera." + blanks(27) + "\n" + blanks(50) + "\n" +
                                 "Close." + blanks(44) + "\n" + blanks(50) + "\n" + "\"\"" +
                                 blanks(46) + "\n";
    CHECK_EQ(doc, expected);
}
