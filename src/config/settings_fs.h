// Writing the settings partition: it is mounted read-only and remounted read-write for each write.
#pragma once
#include <string>

// "mount -o remount defaults,rw /opt/set"; logs its failure text and returns false on failure.
bool RemountRW();
// "mount -v -n -o remount -r /opt/set"; logs its failure text.
void RemountRO();
// Writes content to a new file beside path and renames it over path, so a power cut leaves either
// the old or the new file. The path is a system path (mapped under the root). Returns false on error.
bool ReplaceFile(const std::string& path, const std::string& content, int mode = 0644);
