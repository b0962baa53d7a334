#include "rig_state.h"

#include "decoding/gpu_emulation.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ksvsim {

namespace {

// The most a rig file may hold; more is no rig text (a device or a pipe that never ends).
constexpr size_t maxRigFileBytes = 1 << 20;

// The start rig's text; throws RigTextError when KSVSIM_RIG names a file that cannot be read or
// is larger than maxRigFileBytes. An empty file is an empty rig.
std::string startRigText() {
    const char *path = std::getenv("KSVSIM_RIG");
    if (path == nullptr || *path == '\0') {
        return defaultRigText();
    }
    const std::string named = std::string("KSVSIM_RIG names \"") + path + "\", which ";
    std::ifstream file(path, std::ios::binary);
    // One byte past the limit shows a file that is too large without reading on.
    std::string text(maxRigFileBytes + 1, '\0');
    if (file) {
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (!file && !file.eof()) {
        throw RigTextError(named + "cannot be read");
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > maxRigFileBytes) {
        throw RigTextError(named + "is larger than " + std::to_string(maxRigFileBytes) +
                           " bytes, the most a rig file may hold");
    }
    return text;
}

}  // namespace

RigState &RigState::instance() {
    // Never destroyed: SDK threads may still use the rig while the process exits.
    static RigState *state = new RigState();
    return *state;
}

void RigState::install(std::unique_ptr<Rig> newRig) {
    rig = std::move(newRig);
    setGpuPresent(rig->gpu);
}

std::string RigState::buildStartRig() {
    try {
        RigDescription description = parseRigText(startRigText());
        install(std::make_unique<Rig>(description, &keptOnStartRig));
        return "";
    } catch (const RigTextError &error) {
        install(std::make_unique<Rig>(RigDescription{}, nullptr));
        return std::string("KSVSIM_RIG: ") + error.what();
    }
}

Rig &RigState::current() {
    if (!rig) {
        const std::string problem = buildStartRig();
        if (!problem.empty()) {
            // No caller to tell yet: say it where the user sees it; KSVSIM_Reset reports it too.
            std::fprintf(stderr, "ksvsim: %s; the rig is empty\n", problem.c_str());
        }
    }
    return *rig;
}

std::string RigState::reset() {
    std::lock_guard<std::mutex> lock(mutex);
    return buildStartRig();
}

std::string RigState::load(const std::string &text) {
    try {
        const RigDescription description = parseRigText(text);
        std::lock_guard<std::mutex> lock(mutex);
        install(std::make_unique<Rig>(description, nullptr));
        // Other cameras: the start rig comes back from its text alone.
        keptOnStartRig.clear();
        return "";
    } catch (const RigTextError &error) {
        return error.what();
    }
}

bool rigGpuEnabled() {
    return RigState::instance().with([](Rig &rig) { return rig.gpu; });
}

}  // namespace ksvsim
