// Placeholder until the implementation lands; declared in ZipArchive.h.
#include "Package/ZipArchive.h"
