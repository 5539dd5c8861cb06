/*
 * Gives the guest a table of descriptors, m_fds, whose entries are standard streams, host files or
 * ends of pipes kept in memory. Calls that take a path turn away absolute ones and resolve the
 * rest through openBeneath(), starting at the working folder's own descriptor; calls that take a
 * descriptor look up its entry and act by its kind. What is opened, piped or duplicated enters the
 * table through add() and lets go of its resources through release(), and the two keep pipe end
 * counts and shared host files in step. Failures come back as negative errno values.
 */
#include "guestfiles.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

GuestFiles::GuestFiles(const QString &folder)
{
    m_folderPath = QDir(folder).absolutePath().toLocal8Bit();
    // An O_PATH descriptor holds on to the folder itself, so later lookups start there even if the
    // folder is renamed. If this fails, m_folder stays negative and openBeneath() answers -EACCES.
    m_folder = ::open(m_folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    m_fds[0] = Entry{Kind::StdIn, -1, nullptr, nullptr};
    m_fds[1] = Entry{Kind::StdOut, -1, nullptr, nullptr};
    m_fds[2] = Entry{Kind::StdErr, -1, nullptr, nullptr};
}

GuestFiles::~GuestFiles()
{
    for (auto &[fd, e] : m_fds)
        release(e);
    if (m_folder >= 0)
        ::close(m_folder);
}

// Gives up an entry's share of what it refers to and leaves it holding nothing, so a second call
// changes nothing. After open() and one dup() the host file has two references: the first release
// sees a count of 2 and keeps the file open, the second sees 1 and closes it.
void GuestFiles::release(Entry &e)
{
    if (e.pipe) {
        if (e.kind == Kind::PipeRead)
            --e.pipe->readers;
        else
            --e.pipe->writers;
    }
    // The host file closes with its last guest descriptor.
    if (e.hostRef && e.hostRef.use_count() == 1)
        ::close(*e.hostRef);
    e.hostRef.reset();
    e.pipe.reset();
}

// Keeps just the first refused path. The result is always false and carries no information;
// callers return their own error code.
bool GuestFiles::refuse(const QByteArray &path)
{
    if (!m_refused) {
        m_refused = true;
        m_refusal = QString::fromLocal8Bit(path);
    }
    return false;
}

QString GuestFiles::takeRefusal()
{
    // m_refused stays set here, so after the first refusal no later one is recorded, even once the
    // text has been taken.
    const QString r = m_refusal;
    m_refusal.clear();
    return r;
}

// The kernel itself keeps the lookup beneath the folder: no absolute path,
// no "..", no link, leads out of it.
int GuestFiles::openBeneath(const QByteArray &path, int flags, int mode)
{
    if (m_folder < 0)
        return -EACCES;
    open_how how = {};
    how.flags = uint64_t(flags | O_CLOEXEC);
    // openat2() fails with EINVAL on a nonzero mode when nothing is to be created, and on bits
    // outside 07777, where open() would ignore them.
    how.mode = (flags & O_CREAT) ? uint64_t(mode & 07777) : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, m_folder, path.constData(), &how, sizeof how);
    if (fd >= 0)
        return int(fd);
    // EXDEV means the lookup would have left the folder, ELOOP that it met a magic link. A plain
    // loop of links also gives ELOOP and is reported the same way.
    if (errno == EXDEV || errno == ELOOP) {
        refuse(path);
        return -EACCES;
    }
    return -errno;
}

// Takes over e even on failure, when it releases it, so callers have nothing to undo. A negative
// at picks the lowest free number: with 0, 1, 2 and 4 open the result is 3. An entry already at
// the wanted number is released first, as dup2() does.
int64_t GuestFiles::add(Entry e, int64_t at)
{
    if (at < 0) {
        at = 0;
        while (m_fds.count(at))
            ++at;
    }
    if (at >= kMaxOpen) {
        release(e);
        return -EMFILE;
    }
    auto old = m_fds.find(at);
    if (old != m_fds.end()) {
        release(old->second);
        m_fds.erase(old);
    }
    m_fds[at] = std::move(e);
    return at;
}

int64_t GuestFiles::open(const QByteArray &path, int flags, int mode)
{
    if (path.isEmpty())
        return -ENOENT;
    if (path.startsWith('/')) {
        refuse(path);
        return -EACCES;
    }
    // Tested before the host is touched, so that a full table does not still create or truncate a
    // file. With fewer than kMaxOpen entries add() is sure to find a free number below the limit.
    if (m_fds.size() >= size_t(kMaxOpen))
        return -EMFILE;
    const int fd = openBeneath(path, flags, mode);
    if (fd < 0)
        return fd;
    Entry e;
    e.host = fd;
    e.hostRef = std::make_shared<int>(fd);
    return add(std::move(e));
}

int64_t GuestFiles::close(int64_t fd)
{
    auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    release(it->second);
    m_fds.erase(it);
    return 0;
}

int64_t GuestFiles::unlink(const QByteArray &path, bool directory)
{
    if (path.isEmpty())
        return -ENOENT;
    if (path.startsWith('/')) {
        refuse(path);
        return -EACCES;
    }
    // The folder holding the name is opened beneath ours, then the last
    // component is removed there.
    const qsizetype slash = path.lastIndexOf('/');
    // "a/b/c" splits into "a/b" and "c", and a bare "c" is looked up in ".". A trailing slash
    // leaves an empty name, which ends in -EINVAL below.
    const QByteArray parent = slash < 0 ? QByteArray(".") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        if (name == "..")
            refuse(path);
        return name == ".." ? -EACCES : -EINVAL;
    }
    const int dir = openBeneath(parent, O_PATH | O_DIRECTORY, 0);
    if (dir < 0)
        return dir;
    // The name holds no slash by now, so the removal cannot reach outside dir. A link is removed
    // itself, not followed.
    const int r = ::unlinkat(dir, name.constData(), directory ? AT_REMOVEDIR : 0);
    // Saved because closing dir may change errno.
    const int err = errno;
    ::close(dir);
    return r == 0 ? 0 : -err;
}

int GuestFiles::kindOf(int64_t fd) const
{
    const auto it = m_fds.find(fd);
    return it == m_fds.end() ? -1 : int(it->second.kind);
}

int64_t GuestFiles::lseek(int64_t fd, int64_t offset, int whence)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    if (it->second.kind != Kind::File)
        return -ESPIPE;
    const off_t r = ::lseek(it->second.host, offset, whence);
    return r < 0 ? -errno : int64_t(r);
}

int64_t GuestFiles::read(int64_t fd, char *buffer, uint64_t size)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    Entry &e = it->second;
    switch (e.kind) {
    case Kind::StdIn:
        return readInput(buffer, size);
    case Kind::File: {
        const ssize_t n = ::read(e.host, buffer, size);
        return n < 0 ? -errno : int64_t(n);
    }
    case Kind::PipeRead: {
        if (e.pipe->data.isEmpty())
            // Nothing else runs to fill it: waiting would never end.
            return e.pipe->writers ? -EAGAIN : 0;
        // A short read is normal: with 10 bytes buffered and a size of 4, the first 4 are handed
        // over and 6 stay for the next call.
        const qsizetype n = std::min<qsizetype>(qsizetype(size), e.pipe->data.size());
        memcpy(buffer, e.pipe->data.constData(), size_t(n));
        e.pipe->data.remove(0, n);
        return n;
    }
    default:
        return -EBADF;
    }
}

// The runner's standard input, waited for in short steps so that the time
// limit still stops a program that reads a terminal or an open pipe.
int64_t GuestFiles::readInput(char *buffer, uint64_t size)
{
    // Bound on what is kept for a replay; past it the replay may differ,
    // and only the crash address it would refine stays as it is.
    constexpr qsizetype kMaxKept = 16 << 20;
    // In a replay m_inputRead is the source instead of the record, and m_replayAt walks through
    // it. Once it is used up n is 0, which the program sees as end of file; the real standard
    // input is never touched.
    if (m_replay) {
        const qsizetype n = std::min<qsizetype>(qsizetype(size), m_inputRead.size() - m_replayAt);
        memcpy(buffer, m_inputRead.constData() + m_replayAt, size_t(n));
        m_replayAt += n;
        return n;
    }
    if (m_inputEnded || !size)
        return 0;
    for (;;) {
        pollfd p = {STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        // An interrupted poll is no error: it falls through to the stop check and then waits
        // again.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, size);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n > 0) {
                if (m_inputRead.size() + n <= kMaxKept)
                    m_inputRead.append(buffer, n);
                return n;
            }
            break; // end of file, or no standard input at all
        }
        // Reached when 20 ms pass without input, or on an interrupted poll. m_inputEnded stays
        // false, since the input itself has not ended.
        if (m_stopCheck && m_stopCheck())
            return -EINTR;
    }
    // End of file is remembered, so later reads return 0 at once without polling again.
    m_inputEnded = true;
    return 0;
}

int64_t GuestFiles::write(int64_t fd, const char *data, uint64_t size)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    Entry &e = it->second;
    switch (e.kind) {
    case Kind::File: {
        const ssize_t n = ::write(e.host, data, size);
        return n < 0 ? -errno : int64_t(n);
    }
    case Kind::PipeWrite: {
        if (!e.pipe->readers)
            return -EPIPE;
        // A pipe takes what fits: with 65000 bytes held, a write of 1000 stores 536 and returns
        // 536. A full one gives -EAGAIN, since no other guest code runs meanwhile to drain it.
        const qsizetype room = kPipeCapacity - e.pipe->data.size();
        if (room <= 0)
            return -EAGAIN;
        const qsizetype n = std::min<qsizetype>(room, qsizetype(size));
        e.pipe->data.append(data, n);
        return n;
    }
    default:
        return -EBADF;
    }
}

int64_t GuestFiles::readAt(int64_t fd, char *buffer, uint64_t size, uint64_t offset)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    if (it->second.kind != Kind::File)
        return -ENODEV;
    // pread() may return less than asked, so it is repeated until size bytes are in or the file
    // ends. A result below size therefore means end of file, and the rest of the buffer is left as
    // it was.
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(it->second.host, buffer + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -errno;
        if (n == 0)
            break;
        done += uint64_t(n);
    }
    return int64_t(done);
}

int64_t GuestFiles::fstat(int64_t fd, struct stat &st)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end())
        return -EBADF;
    st = {};
    switch (it->second.kind) {
    case Kind::File:
        return ::fstat(it->second.host, &st) == 0 ? 0 : -errno;
    case Kind::PipeRead:
    case Kind::PipeWrite:
        st.st_mode = S_IFIFO | 0600;
        return 0;
    default:
        st.st_mode = S_IFCHR | 0620; // a terminal, as the streams look to a program
        st.st_rdev = 0x8800;
        st.st_blksize = 1024;
        return 0;
    }
}

int64_t GuestFiles::statAt(const QByteArray &path, struct stat &st)
{
    if (path.startsWith('/')) {
        refuse(path);
        return -EACCES;
    }
    // An empty path stands for the folder itself. O_PATH is enough for fstat() and needs no read
    // permission on the file.
    const int fd = openBeneath(path.isEmpty() ? QByteArray(".") : path, O_PATH, 0);
    if (fd < 0)
        return fd;
    st = {};
    const int r = ::fstat(fd, &st);
    const int err = errno;
    ::close(fd);
    return r == 0 ? 0 : -err;
}

int64_t GuestFiles::pipe(int64_t fds[2])
{
    // Room for both ends is checked up front, so neither add() below can fail and leave half a
    // pipe. With 62 descriptors open the pair still fits, with 63 it does not.
    if (m_fds.size() + 2 > size_t(kMaxOpen))
        return -EMFILE;
    auto p = std::make_shared<Pipe>();
    p->readers = p->writers = 1;
    fds[0] = add(Entry{Kind::PipeRead, -1, p, nullptr});
    fds[1] = add(Entry{Kind::PipeWrite, -1, p, nullptr});
    return 0;
}

int64_t GuestFiles::dup(int64_t fd, int64_t to)
{
    const auto it = m_fds.find(fd);
    if (it == m_fds.end() || to >= kMaxOpen)
        return -EBADF;
    if (to == fd)
        return fd;
    Entry copy = it->second;
    // The new end is counted before add() runs. If add() fails, its release() takes the count
    // back; if it replaces an end of the same pipe, the count does not drop to zero in between.
    if (copy.pipe) {
        if (copy.kind == Kind::PipeRead)
            ++copy.pipe->readers;
        else
            ++copy.pipe->writers;
    }
    return add(std::move(copy), to);
}
