// Placeholder until the implementation lands; declared in PartName.h.
#include "Package/PartName.h"
