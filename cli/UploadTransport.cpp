#include "cli/UploadTransport.h"

#include <stdexcept>

namespace tabulon::cli {

// The libcurl transport of net/ is built beside this command; until it is
// linked here, an upload stops before it sends anything.
std::unique_ptr<net::THttpTransport> MakeUploadTransport(const TUploadConnection&) {
  throw std::runtime_error("This xls2vcf was built without its network transport: nothing was sent");
}

}  // namespace tabulon::cli
