#include "cart/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

bool WriteAll(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Gives the current file a second name, NAME.bak, through a hard link made
// under a temporary name and renamed over the older backup, so that at every
// moment NAME.bak is either the older backup or the complete current file.
// Where hard links are not available the file is copied instead.
void KeepBackupOf(const std::string& target) {
    const std::string backup = target + ".bak";
    std::string temp = backup + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());  // reserves a unique name
    if (fd < 0) return;
    close(fd);
    unlink(temp.c_str());
    if (link(target.c_str(), temp.c_str()) == 0) {
        std::rename(temp.c_str(), backup.c_str());
        unlink(temp.c_str());  // left when the rename failed, or when both names were one file already
        return;
    }
    if (errno == ENOENT) return;  // no old file: nothing to keep
    std::vector<uint8_t> old;
    if (std::FILE* in = std::fopen(target.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) old.insert(old.end(), buffer, buffer + n);
        const bool complete = !std::ferror(in);
        std::fclose(in);
        if (complete) WriteFileSafely(backup.c_str(), old.data(), old.size());
    }
}

}  // namespace

bool WriteFileSafely(const char* path, const void* data, size_t size, OldFile oldFile) {
    const std::string target = path;
    std::string temp = target + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // The new file keeps the old one's permissions, or gets the usual ones.
    struct stat old;
    if (stat(path, &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (written && closed && oldFile == OldFile::KeepBackup) KeepBackupOf(target);
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool GzipCompress(const void* data, size_t size, std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(size)) + 32);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

bool ReadGzipFile(const char* path, size_t limit, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    out.clear();
    uint8_t buffer[65536];
    bool ok = true;
    for (;;) {
        const int n = gzread(f, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    int errnum = Z_OK;
    gzerror(f, &errnum);
    if (errnum != Z_OK) ok = false;  // Z_BUF_ERROR: the stream was cut short
    gzclose(f);
    return ok;
}
