// The import walk over libDevstore.so against devsim in this process:
// failures and cancelled reads end the walk with their codes, and the
// measurement shown before comes back from cwtmp.cor every time, which
// stays only beside what was imported.
#include <gtest/gtest.h>

#include <cstring>

#include "app/device_import.h"
#include "app/devstore_calls.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/devstore_calls.h"
#include "tests/e2e/import/import_fixture.h"

namespace lc::test {
namespace {

// Cancels the whole-file read whose progress title names `file`.
struct CancelRead {
    std::string file;
    int progressEvents = 0;

    static int progress(void* context, int event, const char* title, int, int) {
        auto* self = static_cast<CancelRead*>(context);
        ++self->progressEvents;
        return event != 2 && !self->file.empty() && std::strstr(title, self->file.c_str()) != nullptr;
    }
};

void ignoreMessage(void*, const char*, const char*) {}

// The library keeps the callbacks; they must not outlive their context.
struct HostCallbacks {
    explicit HostCallbacks(CancelRead* cancel) {
        EXPECT_TRUE(setDevstoreHostCallbacks(CancelRead::progress, ignoreMessage, cancel));
    }
    ~HostCallbacks() { setDevstoreHostCallbacks(nullptr, nullptr, nullptr); }
};

TEST(ImportWalk, DeviceFailuresEndTheWalkAndTheStateComesBack) {
    ImportEnvironment& env = ImportEnvironment::get();
    ASSERT_TRUE(env.ready()) << "devsim did not start";
    struct Case {
        const char* what;
        uint8_t port;
        std::string cancel;
        int32_t code1, code2;
        std::size_t recordings;  // the last one failed, when its result is not 0
    };
    const Case cases[] = {
        {"wrong checksum of erhdsp03.kor", 2, "", -6, -1, 3},
        {"read of erhdsp02.kor cancelled", 1, "erhdsp02.kor", -6, -6, 2},
        {"read of the index cancelled", 1, "erhuedsp.kor", -4, -6, 0},
        {"no handheld", 3, "", -1, 0, 0},
    };
    const fs::path dir = testFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramState st;
        prepareHeadlessState(st);
        init(st, dir);
        finishStartup(st);
        // An unsaved, edited measurement is shown.
        st.parameterStruct.flaenge[0][0][0] = 77.5f;
        st.parameterStruct.ucsteuer[steuer::kSaveState] = 0;
        st.parameterStruct.ucsteuer[steuer::kRunState] = 3;
        st.FileName = (dir / "shown.cor").string();
        fs::remove_all(dir / "Vantor");

        CancelRead cancel{c.cancel};
        HostCallbacks host(&cancel);
        const DevstoreCalls calls = devstorePlainCalls();
        const ImportReport r = importDeviceRecordings(st, &calls, {}, c.port);
        EXPECT_EQ(r.code1, c.code1);
        EXPECT_EQ(r.code2, c.code2);
        ASSERT_EQ(r.recordings.size(), c.recordings);
        if (c.port <= 2) {
            EXPECT_GT(cancel.progressEvents, 0);  // Devstore reported its reads
        }
        // Only the index copy and the measurements written are left.
        std::size_t written = 0;
        for (const ImportedRecording& rec : r.recordings) written += rec.written;
        if (fs::exists(dir / "Vantor")) {
            EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(dir / "Vantor"), fs::directory_iterator())),
                      written + (r.indexRead ? 1 : 0));
        }
        for (const ImportedRecording& rec : r.recordings) {
            if (rec.result == 0) {
                EXPECT_TRUE(rec.written) << rec.source;
                EXPECT_GT(fs::file_size(rec.destination), 0u) << rec.source;
            } else {
                EXPECT_EQ(&rec, &r.recordings.back()) << "the walk stops at the first failure";
                EXPECT_TRUE(rec.destination.empty()) << rec.source << ": a failed recording names no file";
            }
        }
        if (c.code1 == -6) {
            EXPECT_EQ(r.failedFile, r.recordings.back().source);
        }

        EXPECT_EQ(r.restoreResult, 0);
        EXPECT_FLOAT_EQ(st.parameterStruct.flaenge[0][0][0], 77.5f);
        EXPECT_EQ(+st.parameterStruct.ucsteuer[steuer::kSaveState], 0);
        EXPECT_EQ(+st.parameterStruct.ucsteuer[steuer::kRunState], 3);
        EXPECT_EQ(+st.palaS.ucsteuer[steuer::kSaveState], 0);
        // The shown measurement's own name; its copy only beside what was imported.
        EXPECT_EQ(st.FileName, (dir / "shown.cor").string());
        EXPECT_EQ(fs::exists(dir / "cwtmp.cor"), written > 0);
        if (written == 0 && !r.indexRead) {
            EXPECT_FALSE(fs::exists(dir / "Vantor"));
        }
    }
}

}  // namespace
}  // namespace lc::test
