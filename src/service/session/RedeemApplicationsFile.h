#pragma once

#include <filesystem>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "service/model/RedeemDtos.h"

namespace QuorexCloud {

// The redeem applications not yet accepted by the service, a JSON array in the data folder.
// Written whole and atomically. A file that cannot be read as that array is logged, moved aside
// next to it (so nothing it held is lost or overwritten by the next write) and read as empty.
class RedeemApplicationsFile : public BrevonBase {
  public:
    static constexpr const char* UserRedeemApplicationsFileName = "UserRedeemApplications";

    explicit RedeemApplicationsFile(const std::filesystem::path& dataFolder);

    std::vector<UserRedeemApplicationDto> Read();
    // A failure is logged; the list in memory stays as it is.
    void Write(const std::vector<UserRedeemApplicationDto>& applications);

    const std::filesystem::path& Path() const { return mPath; }

  private:
    void MoveAside();

    std::filesystem::path mPath;
};

}  // namespace QuorexCloud
