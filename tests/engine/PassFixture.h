// A temporary-folder fixture that lists a set with both listing threads side by side and runs
// the backup or restore pass on it, with settings, a scripted prompt and a log in the folder.
#pragma once

#include "engine/BackupPass.h"
#include "engine/FileInfoPhase.h"
#include "engine/RestorePass.h"
#include "engine/RunRecords.h"
#include "session/Set.h"
#include "settings/Settings.h"
#include "support/FaultyFileSystem.h"
#include "support/ScriptedActionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::test {

// A fixed calendar time the tests set file times around.
inline constexpr std::int64_t BaseTime = 1'700'000'000;

inline void SetTime(const std::filesystem::path& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW)) << path;
}

// Copies in small chunks and never by reflink, so that every copy goes chunk by chunk.
inline CCopyOptions SmallChunkCopies() {
    CCopyOptions options;
    options.ChunkBytes = 1 << 20;
    options.Reflink = false;
    return options;
}

class PassTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Settings.LogActivate = true;
        Settings.LogFileName = S("corvane.log");
    }

    // An entry backing up Dir/src into Dir/dst (so its backup root is Dir/dst/src).
    CBackup& AddEntry(const std::string& source = "src", const std::string& destination = "dst") {
        CBackup entry;
        entry.SourceFolder = S(source);
        entry.DestinationFolder = S(destination);
        entry.IncludeFiles = "*.*";
        Set.AddBackup(entry);
        return Set.Backups.back();
    }

    // Runs both listing threads side by side on a job of `Set`, telling of unread folders as
    // a run does.
    std::unique_ptr<CFileInfoJob> List(int action) {
        Set.ActiveAction = ActionFromNumber(action);
        auto job = std::make_unique<CFileInfoJob>(Set, Cancel, Services.Clock.Now(), Fs);
        ReportUnreadFolders(*job, Settings, RunUi, false);
        std::thread source(SourceInfoThread, std::ref(*job));
        std::thread backup(BackupInfoThread, std::ref(*job));
        source.join();
        backup.join();
        return job;
    }

    // Lists `Set`, then runs the pass of `action` (0 backup, 1 restore) on the worker thread.
    std::unique_ptr<CActionRun> Run(int action) {
        auto job = List(action);
        auto run = std::make_unique<CActionRun>(Cancel, Settings, RunUi, Scheduled, Services);
        run->TakeFileInfo(*job);
        std::thread worker([&run, action] {
            if (action == 0)
                BackupPass(*run);
            else
                RestorePass(*run);
            run->Finish();
        });
        worker.join();
        return run;
    }

    // The paths of a result list relative to Dir.
    std::vector<std::string> Names(const CResultList& list) const {
        std::vector<std::string> names;
        const std::string prefix = S("", true);
        for (const CFileInfo& record : list.Records())
            names.push_back(record.Path.rfind(prefix, 0) == 0 ? record.Path.substr(prefix.size())
                                                              : record.Path);
        return names;
    }

    std::string Log() const { return ReadFile(P("corvane.log")); }

    CFaultyFileSystem Fs{SmallChunkCopies()}; // what the listing threads and the passes work on
    CSet Set;
    CSettings Settings;
    ScriptedActionUi Ui;
    ScriptedActionUi* RunUi = &Ui; // the prompt the runs answer through
    std::atomic<int> Cancel{0};
    bool Scheduled = false; // the runs count as scheduled ones
    CServices Services = TestServices(nullptr, nullptr, &Fs);
};

} // namespace corvane::test
