// Replacing the problem file: a leftover new copy, a kill during the write,
// a read-only file and a symbolic link.
#include "common/console.hpp"
#include "files/replace.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string text_of(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

struct Folder {
    // The process id in the name keeps test processes that run at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("numag_replace_" + std::to_string(getpid()));
    Folder()
    {
        // Starts from an empty directory even if an earlier run left one behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
};

void write_text(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

TEST(ReplaceFile, LeftoverCopyIsReplacedAndLinksAreFollowed)
{
    Folder f;
    const fs::path name = f.dir / "motor.elf";
    write_text(name, "old");
    // The leftover is longer than the new text, so any of its tail that survived into the result
    // would show.
    write_text(f.dir / "motor.elf.new", "left by a killed run, longer than the new text");
    // An unusual mode, checked after the replacement, shows that the permissions carry over to the
    // new file.
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files::replace_file(name.string(), [](std::ostream& o) { o << "new"; });
    EXPECT_EQ(text_of(name), "new");
    EXPECT_FALSE(fs::exists(f.dir / "motor.elf.new"));
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Through a chain of two relative links: the target changes, the links stay.
    fs::create_directories(f.dir / "real");
    write_text(f.dir / "real" / "p.elf", "old");
    // Relative link targets resolve against the link's own directory, so the chain is link.elf to
    // mid.elf to real/p.elf.
    fs::create_symlink("real/p.elf", f.dir / "mid.elf");
    fs::create_symlink("mid.elf", f.dir / "link.elf");
    files::replace_file((f.dir / "link.elf").string(), [](std::ostream& o) { o << "through"; });
    EXPECT_TRUE(fs::is_symlink(f.dir / "link.elf"));
    EXPECT_TRUE(fs::is_symlink(f.dir / "mid.elf"));
    EXPECT_EQ(text_of(f.dir / "real" / "p.elf"), "through");
    EXPECT_FALSE(fs::exists(f.dir / "real" / "p.elf.new"));
    // A path that is not a link is its own target.
    EXPECT_EQ(files::link_target((f.dir / "plain").string()), (f.dir / "plain").string());
}

TEST(ReplaceFileDeathTest, ReadOnlyFileIsRefused)
{
    Folder f;
    const fs::path name = f.dir / "motor.elf";
    write_text(name, "old");
    // Without owner write permission, replace_file must stop with status 1, leaving the old text
    // and no copy.
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            files::replace_file(name.string(), [](std::ostream& o) { o << "new"; });
        },
        testing::ExitedWithCode(1), "motor.elf: is read-only; it is unchanged");
    EXPECT_EQ(text_of(name), "old");
    EXPECT_FALSE(fs::exists(f.dir / "motor.elf.new"));
}

// A kill while the new copy is written leaves the old file and no copy.
TEST(ReplaceFile, KillDuringTheWriteLeavesNoCopy)
{
    Folder f;
    const fs::path name = f.dir / "motor.elf";
    write_text(name, "old");
    // The writer flushes part of the text into the copy and then raises the signal.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t pid = fork();
        if (pid == 0) {
            files::replace_file(name.string(), [sig](std::ostream& o) {
                o << "half" << std::flush;
                raise(sig);
            });
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The child must still end by that very signal, after the copy has been removed.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(text_of(name), "old");
        EXPECT_FALSE(fs::exists(f.dir / "motor.elf.new")) << sig;
    }
}

} // namespace
