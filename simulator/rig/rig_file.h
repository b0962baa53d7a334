// The file that KSVSIM_RIG names: a regular file of at most maxRigFileBytes, or /dev/null (an
// empty rig). Anything else, a directory, a FIFO, a socket or another device, is refused without
// being opened, so that no rig file can make the process wait or release a FIFO's waiting writer.
#ifndef KSVSIM_RIG_FILE_H
#define KSVSIM_RIG_FILE_H

#include <cstddef>
#include <string>

namespace ksvsim {

// The most a rig file may hold.
inline constexpr std::size_t maxRigFileBytes = 1 << 20;

// The text of the rig file at `path`; throws RigTextError naming the path and what is wrong.
std::string readRigFile(const char *path);

}  // namespace ksvsim

#endif
