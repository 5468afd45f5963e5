// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/OsServices.h"

#include "os/PosixFileOperations.h"
#include "os/PosixProcessLauncher.h"
#include "text/Log.h"

namespace os {
namespace {

// Borrowed, not owned: nothing here deletes them, so an installed object must outlive its use
// through these pointers.
FileOperations* g_files = nullptr;
ProcessLauncher* g_processes = nullptr;

FileOperations& files() {
    // Checked on every call, since the pointer can be set back to null; the dereference below
    // relies on the abort not returning.
    if (!g_files)
        text::abortForMissingService("file operations");
    return *g_files;
}

ProcessLauncher& processes() {
    if (!g_processes)
        text::abortForMissingService("process launcher");
    return *g_processes;
}

} // namespace

void setOsServices(FileOperations* fileOperations, ProcessLauncher* processLauncher) {
    // Both are overwritten together, so a null argument clears that service rather than keeping
    // the earlier one.
    g_files = fileOperations;
    g_processes = processLauncher;
}

FileOperations& systemFileOperations() {
    // Built on the first call and kept until the program exits; calling this installs nothing.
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
