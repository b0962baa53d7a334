// Runs the unit tests: all of them, or the ones named on the command line; `--list` prints the
// name of every test, one a line, and runs none.
#include <cstring>
#include <vector>

#include "unit.h"

namespace {

const unit::Case *find(const char *name) {
    for (const unit::Case &test : unit::cases()) {
        if (std::strcmp(test.name, name) == 0) {
            return &test;
        }
    }
    return nullptr;
}

void run(const unit::Case &test) {
    const int before = unit::failures();
    try {
        test.body();
    } catch (const std::exception &e) {
        unit::fail(test.name, 0, std::string("unexpected exception: ") + e.what());
    }
    std::cout << (unit::failures() == before ? "ok   " : "FAIL ") << test.name << "\n";
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const unit::Case &test : unit::cases()) {
            std::cout << test.name << "\n";
        }
        return 0;
    }
    std::vector<const unit::Case *> chosen;
    for (int i = 1; i < argc; ++i) {
        const unit::Case *test = find(argv[i]);
        if (test == nullptr) {
            std::cerr << "no unit test is named \"" << argv[i] << "\"\n";
            return 2;
        }
        chosen.push_back(test);
    }
    if (chosen.empty()) {
        for (const unit::Case &test : unit::cases()) {
            chosen.push_back(&test);
        }
    }
    for (const unit::Case *test : chosen) {
        run(*test);
    }
    std::cout << chosen.size() << " tests, " << unit::failures() << " failures\n";
    return unit::failures() == 0 ? 0 : 1;
}
