/*
 * Turns rig text into a RigDescription in two passes. parseRigText first splits the text into
 * numbered lines, dropping comments and blank lines, then hands each line to the parser for its
 * keyword. That parser throws a LineError holding only the reason, which parseRigText rethrows as
 * a RigTextError naming the line. Checks that span lines, such as duplicate addresses and which
 * adapter a network camera uses, wait for checkRig once every line has parsed.
 */
#include "rig_text.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "message_quote.h"

namespace ksvsim {

// Parsed like any other rig text, so its lines follow the forms listed in rig_text.h.
const char *defaultRigText() {
    return "# The default virtual rig\n"
           "adapter 192.168.10.1 255.255.255.0 0.0.0.0 02:00:00:00:0A:01\n"
           "kr5 0 mono\n"
           "nx4 mono 192.168.10.10 02:00:00:00:0A:10\n"
           "nx4 color 192.168.10.11 02:00:00:00:0A:11\n"
           "gpu on\n"
           "discovery-timeout 100\n";
}

namespace {

// The most of a refused line, and of a word of it, that a message quotes: enough to find it in
// the text, while a line of a megabyte does not make a message of a megabyte.
constexpr size_t quotedLineBytes = 80;
constexpr size_t quotedWordBytes = 24;

std::string quotedWord(const std::string &word) {
    return quoteForMessage(word, quotedWordBytes);
}

// A reason why a line is refused; the parser adds which line.
struct LineError {
    std::string reason;
};

struct Line {
    int number;
    std::string text;  // without its comment
    std::vector<std::string> words;
};

// Accepts only plain decimal digits, so signs, spaces and hex are refused before strtoll. At most
// 12 digits keeps the value far inside int64_t, so the range check sees the true number. For
// example "070000" as MS passes the digit test, reads as 70000 and is refused as above 60000.
int64_t parseNumber(const std::string &word, const char *what, int64_t min, int64_t max) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos ||
        word.size() > 12) {
        throw LineError{std::string(what) + " must be a whole number, not " + quotedWord(word)};
    }
    const int64_t value = std::strtoll(word.c_str(), nullptr, 10);
    if (value < min || value > max) {
        throw LineError{std::string(what) + " must be " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not " + word};
    }
    return value;
}

uint32_t parseAddress(const std::string &word, const char *what) {
    const auto ip = parseIPv4(word);
    if (!ip) {
        throw LineError{std::string(what) + " " + quotedWord(word) + " is not an IPv4 address"};
    }
    return *ip;
}

MacAddress parseMacWord(const std::string &word) {
    const auto mac = parseMac(word);
    if (!mac) {
        throw LineError{"MAC " + quotedWord(word) + " is not of the form 02:00:00:00:0A:01"};
    }
    return *mac;
}

// The count includes the keyword. The message shows the whole expected form rather than which word
// is missing or extra.
void requireWords(const Line &line, size_t min, size_t max, const char *form) {
    if (line.words.size() < min || line.words.size() > max) {
        throw LineError{std::string("expected \"") + form + "\""};
    }
}

// Trailing "sequence N" of a camera line, starting at words[at]; the first sequence number.
uint16_t parseSequenceOption(const Line &line, size_t at, const char *form) {
    // No words left means no option and a first sequence number of 0. Otherwise exactly two words
    // must remain, the literal "sequence" and its number, so any other trailing words are refused
    // with the line's form.
    if (at == line.words.size()) {
        return 0;
    }
    if (line.words[at] != "sequence" || at + 2 != line.words.size()) {
        throw LineError{std::string("expected \"") + form + "\""};
    }
    return static_cast<uint16_t>(parseNumber(line.words[at + 1], "sequence", 0, 65535));
}

AdapterItem parseAdapter(const Line &line) {
    requireWords(line, 5, 5, "adapter IP MASK GATEWAY MAC");
    // The words are parsed in order, so when several are bad the first one is the one reported.
    AdapterItem adapter{parseAddress(line.words[1], "IP"), parseAddress(line.words[2], "MASK"),
                        parseAddress(line.words[3], "GATEWAY"), parseMacWord(line.words[4])};
    if (!isSubnetMask(adapter.mask)) {
        throw LineError{"MASK " + line.words[2] + " is not a subnet mask"};
    }
    if (!isValidNetworkSetting(adapter.ip, adapter.mask, adapter.gateway)) {
        throw LineError{"IP " + line.words[1] + " with GATEWAY " + line.words[3] +
                        " is not a host setting on a " + line.words[2] + " subnet"};
    }
    return adapter;
}

Kr5Item parseKr5(const Line &line) {
    static constexpr const char *form = "kr5 DEVICENO [mono] [sequence N]";
    requireWords(line, 2, 5, form);
    Kr5Item camera{static_cast<int32_t>(parseNumber(line.words[1], "DEVICENO", 0, maxUsbDeviceNo)),
                   0};
    size_t at = 2;
    // "color" gets its own message rather than the generic form error. "mono" is optional, so "kr5
    // 2 sequence 5" goes straight to the option.
    if (at < line.words.size() && line.words[at] == "color") {
        throw LineError{"the KR5 is monochrome only"};
    }
    if (at < line.words.size() && line.words[at] == "mono") {
        ++at;
    }
    camera.firstSequenceNo = parseSequenceOption(line, at, form);
    return camera;
}

Nx4Item parseNx4(const Line &line) {
    static constexpr const char *form = "nx4 mono|color IP MAC [ADAPTERIP] [sequence N]";
    requireWords(line, 4, 7, form);
    Nx4Item camera{};
    if (line.words[1] == "mono") {
        camera.colorType = KSV_COLOR_MONO;
    } else if (line.words[1] == "color") {
        camera.colorType = KSV_COLOR_COLOR;
    } else {
        throw LineError{"the NX-4 is \"mono\" or \"color\", not " + quotedWord(line.words[1])};
    }
    camera.ip = parseAddress(line.words[2], "IP");
    camera.mac = parseMacWord(line.words[3]);
    size_t at = 4;
    // Any fifth word other than "sequence" is taken as ADAPTERIP, so a misspelled keyword is
    // reported as a bad address. Left at 0 from value-initialisation, adapterIP means none was
    // named, and checkRig then picks an adapter by subnet.
    if (at < line.words.size() && line.words[at] != "sequence") {
        camera.adapterIP = parseAddress(line.words[at], "ADAPTERIP");
        ++at;
    }
    camera.firstSequenceNo = parseSequenceOption(line, at, form);
    return camera;
}

// Called only for the gpu and discovery-timeout keywords, so the else branch is discovery-timeout.
// A repeated setting is not refused: the last line wins over the default in RigDescription.
void parseSetting(const Line &line, RigDescription &rig) {
    const std::string &keyword = line.words[0];
    if (keyword == "gpu") {
        requireWords(line, 2, 2, "gpu on|off");
        if (line.words[1] != "on" && line.words[1] != "off") {
            throw LineError{"expected \"gpu on|off\""};
        }
        rig.gpu = line.words[1] == "on";
    } else {
        requireWords(line, 2, 2, "discovery-timeout MS");
        rig.discoveryTimeoutMs =
            static_cast<int32_t>(parseNumber(line.words[1], "MS", 0, maxDiscoveryTimeoutMs));
    }
}

// The line is quoted trimmed and capped at quotedLineBytes. Its number counts every line of the
// text, comments and blanks included.
std::string describe(const Line &line, const std::string &reason) {
    return "rig line " + std::to_string(line.number) + " " +
           quoteForMessage(line.text, quotedLineBytes) + ": " + reason;
}

// Checks that need the whole rig: unique addresses and numbers, and each network camera's
// adapter. Fills in the adapters that the lines left out.
void checkRig(RigDescription &rig, const std::vector<const Line *> &adapterLines,
              const std::vector<const Line *> &kr5Lines,
              const std::vector<const Line *> &nx4Lines) {
    // One set of IPs and one of MACs span adapters and network cameras, so a camera may not reuse
    // an adapter's address either. Adapters go in first, so such a clash is reported on the
    // camera's line.
    std::set<uint32_t> addresses;
    std::set<MacAddress> macs;
    for (size_t i = 0; i < rig.adapters.size(); ++i) {
        const AdapterItem &adapter = rig.adapters[i];
        if (!addresses.insert(adapter.ip).second || !macs.insert(adapter.mac).second) {
            throw RigTextError(describe(*adapterLines[i], "an earlier line has this IP or MAC"));
        }
    }
    // Checked after duplicates. With too many adapters, the line blamed is the first one past the
    // limit, adapterLines[maxAdapters].
    if (rig.adapters.size() > static_cast<size_t>(maxAdapters)) {
        throw RigTextError(
            describe(*adapterLines[maxAdapters],
                     "a rig has at most " + std::to_string(maxAdapters) + " adapters"));
    }
    // USB device numbers are checked among KR5 lines only.
    std::set<int32_t> deviceNos;
    for (size_t i = 0; i < rig.kr5Cameras.size(); ++i) {
        if (!deviceNos.insert(rig.kr5Cameras[i].deviceNo).second) {
            throw RigTextError(describe(*kr5Lines[i], "an earlier line has this DEVICENO"));
        }
    }
    for (size_t i = 0; i < rig.nx4Cameras.size(); ++i) {
        Nx4Item &camera = rig.nx4Cameras[i];
        const AdapterItem *adapter = nullptr;
        // The first adapter in file order wins: one whose IP equals the named ADAPTERIP, or, when
        // none is named, one whose subnet holds the camera's IP.
        for (const AdapterItem &candidate : rig.adapters) {
            const bool named = camera.adapterIP != 0 && candidate.ip == camera.adapterIP;
            const bool holds =
                camera.adapterIP == 0 && sameSubnet(candidate.ip, camera.ip, candidate.mask);
            if (named || holds) {
                adapter = &candidate;
                break;
            }
        }
        if (adapter == nullptr) {
            throw RigTextError(describe(
                *nx4Lines[i], camera.adapterIP != 0
                                  ? "no adapter line has ADAPTERIP " + formatIPv4(camera.adapterIP)
                                  : "no adapter's subnet holds " + formatIPv4(camera.ip) +
                                        "; name the adapter with ADAPTERIP"));
        }
        // Writing the chosen adapter back fills in the ones the lines left out. A named adapter
        // has not had its subnet tested yet, hence the check below; for an adapter found by subnet
        // it always passes.
        camera.adapterIP = adapter->ip;
        if (!sameSubnet(adapter->ip, camera.ip, adapter->mask)) {
            throw RigTextError(
                describe(*nx4Lines[i], "the subnet of adapter " + formatIPv4(adapter->ip) + "/" +
                                           formatIPv4(adapter->mask) + " does not hold " +
                                           formatIPv4(camera.ip)));
        }
        if (!isHostAddress(camera.ip, adapter->mask)) {
            throw RigTextError(describe(*nx4Lines[i], formatIPv4(camera.ip) +
                                                          " is not a host address on a " +
                                                          formatIPv4(adapter->mask) + " subnet"));
        }
        if (!addresses.insert(camera.ip).second || !macs.insert(camera.mac).second) {
            throw RigTextError(describe(*nx4Lines[i], "an earlier line has this IP or MAC"));
        }
    }
}

// Splits on any whitespace that operator>> skips, so tabs and runs of spaces separate words alike.
std::vector<std::string> splitWords(const std::string &text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

RigDescription parseRigText(const std::string &text) {
    std::vector<Line> lines;
    std::istringstream stream(text);
    int number = 0;
    for (std::string raw; std::getline(stream, raw);) {
        ++number;
        // Everything from the first '#' on is dropped, so no word can contain '#'. A CRLF line's
        // trailing '\r' is removed only after that, since in a commented line it already went with
        // the comment.
        std::string content = raw.substr(0, raw.find('#'));
        if (!content.empty() && content.back() == '\r') {
            content.pop_back();
        }
        std::vector<std::string> words = splitWords(content);
        if (!words.empty()) {
            // words is not empty, so content holds a non-whitespace character and first and last
            // are both found. The trimmed text only serves messages.
            const size_t first = content.find_first_not_of(" \t");
            const size_t last = content.find_last_not_of(" \t");
            lines.push_back({number, content.substr(first, last - first + 1), std::move(words)});
        }
    }

    RigDescription rig;
    // These point into lines, which no longer changes, so they stay valid. They let checkRig blame
    // the line of the i-th adapter or camera.
    std::vector<const Line *> adapterLines;
    std::vector<const Line *> kr5Lines;
    std::vector<const Line *> nx4Lines;
    for (const Line &line : lines) {
        const std::string &keyword = line.words[0];
        try {
            if (keyword == "adapter") {
                rig.adapters.push_back(parseAdapter(line));
                adapterLines.push_back(&line);
            } else if (keyword == "kr5") {
                rig.kr5Cameras.push_back(parseKr5(line));
                kr5Lines.push_back(&line);
            } else if (keyword == "nx4") {
                rig.nx4Cameras.push_back(parseNx4(line));
                nx4Lines.push_back(&line);
            } else if (keyword == "gpu" || keyword == "discovery-timeout") {
                parseSetting(line, rig);
            } else {
                throw LineError{"unknown item " + quotedWord(keyword) +
                                "; expected adapter, kr5, nx4, gpu or discovery-timeout"};
            }
        } catch (const LineError &error) {
            // Parsing stops at the first bad line, and nothing of a refused text reaches the
            // caller.
            throw RigTextError(describe(line, error.reason));
        }
    }
    // Cross-line checks run only once every line has parsed, and may still throw.
    checkRig(rig, adapterLines, kr5Lines, nx4Lines);
    return rig;
}

}  // namespace ksvsim
