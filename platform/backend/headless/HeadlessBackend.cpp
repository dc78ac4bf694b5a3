#include "backend/Backend.h"

namespace platform {

// FIXME: placeholder until the headless screen and virtual clock are written.
Backend* CreateHeadlessBackend() { return nullptr; }

}  // namespace platform
