// harness.cpp - runs vorn-headless for end-to-end tests and reads what it leaves.
//
// Depends on: POSIX (fork, exec, waitpid), libpng.
#include "e2e/harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

std::string BuildDir() {
    return VORN_BUILD_DIR;
}

std::string MakeWorkDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(BuildDir()) / "e2e-work" / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int RunHeadless(const std::vector<std::string>& args, const std::string& workdir,
                std::string* errors, int timeoutSeconds) {
    std::string program = BuildDir() + "/vorn-headless";
    std::string errorFile = workdir + "/.stderr";
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(127);
        if (errors) {
            int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (errors) {
        std::ifstream in(errorFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        *errors = ss.str();
    }
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> ReadTrace(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool ReadPng(const std::string& path, RgbImage* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        image->rgb.clear();
        return false;
    }
    return true;
}
