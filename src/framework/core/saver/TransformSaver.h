#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/saver/FileSaver.h"
#include "framework/core/saver/SaverNodeWatch.h"
#include "framework/core/saver/SaverTranformData.h"

namespace Vrel {

// Keeps the local transforms of a list of nodes in the binary layout of EncodeTransformFile.
// Once marked it stays marked: its nodes move without telling it, so every check writes them.
class TransformSaver : public FileSaver {
  public:
    explicit TransformSaver(std::string pFileName);

    // Without nodes nothing is written (a file already there stays as it is).
    void SaveImmediately() override;

    // The nodes to write from now on (destroyed ones drop out of the list as they go).
    void SetNodes(const std::vector<engine::GameObject*>& pNodes);
    // The records of the file: none when it is missing, and none (logged, the file kept aside)
    // when it cannot be read.
    std::vector<SaverTranformData> ReadRecords();

    const SaverNodeList& Nodes() const { return *mAllData; }
    int Count() const { return mCount; }

  private:
    std::shared_ptr<SaverNodeList> mAllData = std::make_shared<SaverNodeList>();
    int mCount = 0;
};

}  // namespace Vrel
