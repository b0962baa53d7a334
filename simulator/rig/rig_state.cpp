#include "rig_state.h"

#include "decoding/gpu_emulation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rig_file.h"

namespace ksvsim {

namespace {

// The start rig; throws RigTextError when the file that KSVSIM_RIG names cannot be used, with a
// message that names the variable once.
RigDescription startRig() {
    const char *path = std::getenv("KSVSIM_RIG");
    if (path == nullptr || *path == '\0') {
        return parseRigText(defaultRigText());
    }
    // Its reasons name KSVSIM_RIG and the path already.
    const std::string text = readRigFile(path);
    try {
        return parseRigText(text);
    } catch (const RigTextError &error) {
        throw RigTextError(std::string("KSVSIM_RIG: ") + error.what());
    }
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
        install(std::make_unique<Rig>(startRig(), &keptOnStartRig));
        return "";
    } catch (const RigTextError &error) {
        install(std::make_unique<Rig>(RigDescription{}, nullptr));
        return error.what();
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
