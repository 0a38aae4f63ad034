// A stand-in for pppd in tests: it takes pppd's command line as the pppd backend builds it, runs
// the connect script on the modem port like pppd (script's stdin and stdout on the port), and then
// plays the link: it names its interface in pppd's words ("Using interface <name>"), keeps the
// interface's sysfs files (flags, statistics/rx_bytes and tx_bytes) under a test's root, counts
// what the modem sends as received bytes and exits with pppd's exit statuses.
//
// Options pppd does not know come from the options file ("file <path>"):
//   fake-sysfs-root <dir>        where class/net/<interface> is kept (required for a link)
//   fake-interface <name>        default "ppp0"
//   fake-exit <status>           exit so before the connect script (2, 4, ...)
//   fake-exit-after-script <n>   exit so once the script succeeded (19, ...)
//   fake-expect-password <text>  exit 19 unless passwordfd gave exactly this
// The modem hanging up ("NO CARRIER", or the port closing) ends it with 16; SIGTERM with 5.
// Nothing is written to the port after the connect script.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t g_terminate = 0;

void onTerminate(int) { g_terminate = 1; }

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void quit(int status, const std::string& why)
{
    if (!why.empty())
        say(why);
    std::exit(status);
}

std::vector<std::string> wordsOfFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        quit(1, "In file " + path + ": cannot open");
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

void writeFile(const fs::path& path, const std::string& text)
{
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text << "\n";
    }
    fs::rename(temp, path);
}

} // namespace

int main(int argc, char** argv)
{
    static const std::set<std::string> withValue { "file", "connect", "user", "passwordfd", "idle",
        "lcp-echo-interval", "lcp-echo-failure", "plugin", "fake-sysfs-root", "fake-interface", "fake-exit",
        "fake-exit-after-script", "fake-expect-password" };
    static const std::set<std::string> flags { "nodetach", "noipdefault", "defaultroute", "usepeerdns", "noauth",
        "refuse-pap", "refuse-chap", "refuse-mschap", "refuse-mschap-v2", "refuse-eap", "lock", "dryrun" };

    std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> options;
    std::string device;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "file") {
            if (i + 1 >= args.size())
                quit(2, "too few parameters for option file");
            std::vector<std::string> words = wordsOfFile(args[++i]);
            args.insert(args.begin() + static_cast<long>(i) + 1, words.begin(), words.end());
        } else if (withValue.count(arg)) {
            if (i + 1 >= args.size())
                quit(2, "too few parameters for option " + arg);
            options[arg] = args[++i];
        } else if (flags.count(arg)) {
            options[arg] = "1";
        } else if (!arg.empty() && arg[0] == '/') {
            device = arg;
        } else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) {
            // the speed
        } else {
            quit(2, "unrecognized option '" + arg + "'");
        }
    }
    struct sigaction action {};
    action.sa_handler = onTerminate;  // no SA_RESTART: a wait for the script ends at once
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction(sig, &action, nullptr);

    if (options.count("fake-exit"))
        quit(std::atoi(options["fake-exit"].c_str()), "fake pppd: exit as told");
    if (device.empty() || !options.count("connect") || !options.count("nodetach"))
        quit(2, "fake pppd: no device, connect script or nodetach");

    std::string password;
    if (options.count("passwordfd")) {
        const int fd = std::atoi(options["passwordfd"].c_str());
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            password.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    }

    const int port = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (port < 0)
        quit(1, "Failed to open " + device + ": " + std::strerror(errno));
    termios tio {};
    if (::tcgetattr(port, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CREAD | CLOCAL | HUPCL;
        ::tcsetattr(port, TCSANOW, &tio);
    }

    const pid_t script = ::fork();
    if (script == 0) {
        ::dup2(port, 0);
        ::dup2(port, 1);
        ::close(port);
        ::execl("/bin/sh", "sh", "-c", options["connect"].c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int scriptStatus = 0;
    while (::waitpid(script, &scriptStatus, 0) < 0) {
        if (errno != EINTR)
            quit(8, "Connect script failed");
        if (g_terminate)
            ::kill(script, SIGTERM);  // as pppd does; the script's end is still waited for
    }
    if (g_terminate)
        quit(5, "Terminating on signal 15");
    if (!WIFEXITED(scriptStatus) || WEXITSTATUS(scriptStatus) != 0)
        quit(8, "Connect script failed");
    if (options.count("fake-expect-password") && password != options["fake-expect-password"])
        quit(19, "PAP authentication failed");
    if (options.count("fake-exit-after-script"))
        quit(std::atoi(options["fake-exit-after-script"].c_str()), "fake pppd: exit as told");
    if (!options.count("fake-sysfs-root"))
        quit(2, "fake pppd: no fake-sysfs-root");

    const std::string name = options.count("fake-interface") ? options["fake-interface"] : "ppp0";
    const fs::path dir = fs::path(options["fake-sysfs-root"]) / "class" / "net" / name;
    fs::create_directories(dir / "statistics");
    std::uint64_t rx = 0;
    std::uint64_t tx = 0;
    writeFile(dir / "statistics" / "rx_bytes", "0");
    writeFile(dir / "statistics" / "tx_bytes", "0");
    writeFile(dir / "flags", "0x1090");
    say("Using interface " + name);
    say("Connect: " + name + " <--> " + device);
    writeFile(dir / "flags", "0x1091");
    say("local  IP address 10.64.64.64");

    ::fcntl(port, F_SETFL, O_NONBLOCK);
    std::string tail;
    int status = 5;
    std::string why = "Terminating on signal 15";
    while (!g_terminate && status == 5) {
        ::usleep(100 * 1000);  // a tick of the link: counters move in steps, cheaply
        for (;;) {
            char buffer[4096];
            const ssize_t n = ::read(port, buffer, sizeof buffer);
            if (n > 0) {
                rx += static_cast<std::uint64_t>(n);
                tail.append(buffer, static_cast<std::size_t>(n));
                if (tail.find("NO CARRIER") != std::string::npos) {
                    status = 16;
                    break;
                }
                if (tail.size() > 16)
                    tail.erase(0, tail.size() - 16);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                status = 16;  // the port went away
            break;
        }
        tx += 1000;
        writeFile(dir / "statistics" / "rx_bytes", std::to_string(rx));
        writeFile(dir / "statistics" / "tx_bytes", std::to_string(tx));
    }
    if (status == 16)
        why = "Modem hangup";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    ::close(port);
    quit(status, why);
}
