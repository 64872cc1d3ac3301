#include "server/ServiceFixture.h"

#include "engine/storage/ScopedUmask.h"

namespace lumbra::server::test {
namespace {

class StoreFilesTest : public ServiceTest {};

// The store holds user names and e-mail addresses: no other local user may read it.
TEST_F(StoreFilesTest, TheDatabaseAndItsLogFilesAreOwnerOnlyWhateverTheUmask) {
    engine::testing::ScopedUmask permissive(0);
    StartService();
    BindDevice("device-1", nullptr);
    const std::string database = folder.File("service.db");
    for (const char* suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(database + suffix);
        ASSERT_TRUE(std::filesystem::exists(database + suffix));
        EXPECT_EQ(engine::testing::ModeOf(database + suffix), engine::testing::kOwnerOnlyFile);
    }
}

}  // namespace
}  // namespace lumbra::server::test
