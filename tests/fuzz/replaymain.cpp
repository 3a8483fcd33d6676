// Replays every file of the given corpus folders (or single files) through a
// fuzz target, so builds without libFuzzer still check the seeds.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A target's check ends the process with a trap, which says nothing of the
// input: the handler names it before the signal takes its course.
static const char *replaying = nullptr;

static void nameInput(int sig)
{
    char number[4] = {char('0' + sig / 10 % 10), char('0' + sig % 10), '\n', 0};
    const char *parts[] = {"replaying ", replaying ? replaying : "?", " ended by signal ",
                           sig < 10 ? number + 1 : number};
    for (const char *part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0)
            break;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

static int replayFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    replaying = path.c_str();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    replaying = nullptr;
    return 0;
}

int main(int argc, char **argv)
{
    for (const int sig : {SIGILL, SIGTRAP, SIGABRT, SIGSEGV, SIGBUS, SIGFPE})
        std::signal(sig, nameInput);
    int files = 0;
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            failures += replayFile(argv[i]);
            ++files;
            continue;
        }
        DIR *dir = opendir(argv[i]);
        if (!dir)
            return 1;
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            failures += replayFile(std::string(argv[i]) + "/" + name);
            ++files;
        }
        closedir(dir);
    }
    std::printf("replayed %d inputs\n", files);
    return failures == 0 && files > 0 ? 0 : 1;
}
