#include "unit.h"

int main() {
    for (const unit::Case &test : unit::cases()) {
        const int before = unit::failures();
        try {
            test.body();
        } catch (const std::exception &e) {
            unit::fail(test.name, 0, std::string("unexpected exception: ") + e.what());
        }
        std::cout << (unit::failures() == before ? "ok   " : "FAIL ") << test.name << "\n";
    }
    std::cout << unit::cases().size() << " tests, " << unit::failures() << " failures\n";
    return unit::failures() == 0 ? 0 : 1;
}
