// Placeholder until the implementation lands; declared in XmlStream.h.
#include "Package/XmlStream.h"
