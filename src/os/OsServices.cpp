#include "os/OsServices.h"

#include "os/PosixFileOperations.h"
#include "os/PosixProcessLauncher.h"

namespace os {
namespace {

FileOperations* g_files = nullptr;
ProcessLauncher* g_processes = nullptr;

FileOperations& files() {
    return g_files ? *g_files : systemFileOperations();
}

ProcessLauncher& processes() {
    return g_processes ? *g_processes : systemProcessLauncher();
}

} // namespace

ScopedServices::ScopedServices(FileOperations& fileOperations, ProcessLauncher& processLauncher)
    : m_previousFiles(g_files), m_previousProcesses(g_processes) {
    g_files = &fileOperations;
    g_processes = &processLauncher;
}

ScopedServices::~ScopedServices() {
    g_files = m_previousFiles;
    g_processes = m_previousProcesses;
}

FileOperations& systemFileOperations() {
    static PosixFileOperations instance;
    return instance;
}

ProcessLauncher& systemProcessLauncher() {
    static PosixProcessLauncher instance;
    return instance;
}

bool copyFileNoOverwrite(std::string_view source, std::string_view target) {
    return files().copyFileNoOverwrite(source, target);
}

bool deleteFile(std::string_view path) {
    return files().deleteFile(path);
}

std::optional<ProcessInfo> createProcess(std::string_view commandLine, Wait wait) {
    return processes().createProcess(commandLine, wait);
}

} // namespace os
