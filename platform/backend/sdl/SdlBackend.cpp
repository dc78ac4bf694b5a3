#include "backend/Backend.h"

namespace platform {

// FIXME: the SDL display backend is not written yet.
Backend* CreateSdlBackend() { return nullptr; }

}  // namespace platform
