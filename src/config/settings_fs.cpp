/*
 * Gives writers of the settings partition their three steps: remount read-write, replace a file
 * whole, remount read-only. ReplaceFile does not remount anything itself, so callers put it
 * between the other two.
 */
#include "config/settings_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

bool RemountRW() {
    if (platform::runShell("mount -o remount defaults,rw /opt/set") != 0) {
        platform::logError("can't mount rw /opt/set/ error %d", errno);
        return false;
    }
    return true;
}

void RemountRO() {
    if (platform::runShell("mount -v -n -o remount -r /opt/set") != 0)
        platform::logError("can't mount ro /opt/set/ error %d", errno);
}

bool ReplaceFile(const std::string& path, const std::string& content, int mode) {
    std::string real = platform::mapPath(path);
    std::string tmp = real + ".new";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop continues from what was taken.
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += n;
    }
    bool ok = fsync(fd) == 0;
    // close stands first so that it also runs when fsync has failed.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), real.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}
