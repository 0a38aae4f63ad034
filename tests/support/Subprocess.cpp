/*
 * Runs a program to its end, collecting its standard output through a pipe, and splits
 * tab-separated lines. The program's path is args[0], used without a PATH search.
 */
#include "support/Subprocess.h"

#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int runProgram(const std::vector<std::string>& args, std::string& output)
{
    output.clear();
    if (args.empty())
        return -1;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read() would never report the end of output.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid(), since a child facing a full pipe would block and never exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    // "a\t\tb" gives three fields, the middle one empty; an empty line gives none.
    while (std::getline(ss, f, '\t'))
        fields.push_back(f);
    return fields;
}
