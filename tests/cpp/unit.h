// A minimal unit-test harness: TEST(name) { CHECK(...); CHECK_EQ(a, b); }
#ifndef PYKSVLIB_UNIT_H
#define PYKSVLIB_UNIT_H

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace unit {

// A registered test: the name TEST stringified, and the body the runner calls.
struct Case {
    const char *name;
    std::function<void()> body;
};

// Built on first use, so the static registrars in any translation unit find the vector ready,
// whatever order static initialisation runs in.
inline std::vector<Case> &cases() {
    static std::vector<Case> all;
    return all;
}

// Shared by every check; a runner compares the count before and after a body to judge that test.
inline int &failures() {
    static int count = 0;
    return count;
}

// TEST defines one of these as a static object, so each case is registered before main runs.
struct Registrar {
    Registrar(const char *name, std::function<void()> body) {
        cases().push_back({name, std::move(body)});
    }
};

inline void fail(const char *file, int line, const std::string &what) {
    ++failures();
    std::cout << file << ":" << line << ": " << what << "\n";
}

// Both types need operator== and must be printable with operator<<.
template <typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *text, const char *file, int line) {
    if (!(actual == expected)) {
        std::ostringstream out;
        out << "CHECK_EQ(" << text << ")\n  actual:   [" << actual << "]\n  expected: [" << expected
            << "]";
        fail(file, line, out.str());
    }
}

}  // namespace unit

// The two-level paste expands macro arguments before joining them.
#define UNIT_CONCAT2(a, b) a##b
#define UNIT_CONCAT(a, b) UNIT_CONCAT2(a, b)
// Each test name must be unique in its file, because it also names the registrar_ object.
#define TEST(name)                                                            \
    static void name();                                                       \
    static const unit::Registrar UNIT_CONCAT(registrar_, name)(#name, &name); \
    static void name()
// The do/while(0) keeps the macro a single statement after an unbraced if.
#define CHECK(cond)                                             \
    do {                                                        \
        if (!(cond))                                            \
            unit::fail(__FILE__, __LINE__, "CHECK(" #cond ")"); \
    } while (0)
#define CHECK_EQ(actual, expected) \
    unit::checkEqual((actual), (expected), #actual ", " #expected, __FILE__, __LINE__)

#endif
