// Output that never arrives is an error, not a success: the real program
// with its standard output on /dev/full (a full disk), closed, or on a pipe
// nobody reads any more.
#include "PictureFiles.h"
#include "WarriorTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef PW_WARRIOR_PROGRAM
#error "PW_WARRIOR_PROGRAM must name the built warrior program"
#endif

namespace {

enum class Output { DevNull, DevFull, Closed, ReaderGone };

struct Finished {
    int exitStatus = -1;  // -1: ended by a signal
    int signal = 0;
    std::string err;
};

// Runs the program with the given arguments and standard output, keeping
// its standard error. Only calls that are safe after fork() run in the child.
Finished runProgram(const std::vector<std::string>& args, Output output, bool ignoreBrokenPipe = false)
{
    std::vector<char*> argv{const_cast<char*>(PW_WARRIOR_PROGRAM)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int errPipe[2], outPipe[2] = {-1, -1};
    if (::pipe2(errPipe, O_CLOEXEC) != 0 || (output == Output::ReaderGone && ::pipe2(outPipe, O_CLOEXEC) != 0))
        return {};
    if (output == Output::ReaderGone)
        ::close(outPipe[0]);  // nobody will read
    const int target = output == Output::DevFull   ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                       : output == Output::DevNull ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                                                   : outPipe[1];
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], 2);
        if (output == Output::Closed)
            ::close(1);
        else
            ::dup2(target, 1);
        ::signal(SIGPIPE, ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    if (target >= 0)
        ::close(target);
    Finished done;
    char chunk[4096];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;)
        done.err.append(chunk, std::size_t(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        done.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        done.signal = WTERMSIG(status);
    return done;
}

}  // namespace

TEST(WriteError, EveryCommandReportsOutputThatCouldNotBeWritten)
{
    QTemporaryDir dir;
    const std::string a = dir.path().toStdString() + "/a.bmp", b = dir.path().toStdString() + "/b.gif";
    ASSERT_TRUE(writePicture(filledImage(6, 6, qRgb(200, 40, 9)), PictureKind::Bmp, a));
    ASSERT_TRUE(writePicture(filledImage(6, 6, qRgb(3, 90, 250)), PictureKind::Gif, b));
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"--version"},
        {"status", a},
        {"explain", "--format", "json", b},
        {"duel", a, b, "--seed", "4"},
        {"league", dir.path().toStdString(), "--seed", "1"},
        {"league", dir.path().toStdString(), "--seed", "1", "--format", "csv"},
        {"read", dir.path().toStdString()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[args.size() - 1] : ""));
        const Finished fine = runProgram(args, Output::DevNull);
        EXPECT_EQ(fine.exitStatus, pw::kExitOk) << fine.err;

        const Finished full = runProgram(args, Output::DevFull);
        EXPECT_EQ(full.exitStatus, pw::kExitWriteError);
        EXPECT_NE(full.err.find("warrior: write error: No space left on device\n"), std::string::npos) << full.err;

        const Finished closed = runProgram(args, Output::Closed);
        EXPECT_EQ(closed.exitStatus, pw::kExitWriteError);
        EXPECT_NE(closed.err.find("warrior: write error: Bad file descriptor\n"), std::string::npos) << closed.err;

        // A reader that has gone ends the program quietly: by the signal,
        // or, where the signal is ignored, by the status alone.
        const Finished gone = runProgram(args, Output::ReaderGone);
        EXPECT_EQ(gone.signal, SIGPIPE);
        EXPECT_EQ(gone.err.find("write error"), std::string::npos) << gone.err;
        const Finished ignored = runProgram(args, Output::ReaderGone, true);
        EXPECT_EQ(ignored.exitStatus, pw::kExitWriteError);
        EXPECT_EQ(ignored.err.find("write error"), std::string::npos) << ignored.err;
    }
    // A command that fails before writing keeps its own status and message.
    const Finished missing = runProgram({"status", dir.path().toStdString() + "/none.bmp"}, Output::Closed);
    EXPECT_EQ(missing.exitStatus, pw::kExitBadPicture);
    EXPECT_EQ(missing.err.find("write error"), std::string::npos) << missing.err;
}
