#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// The files a program opens, confined to the run's working folder: a
// relative path resolves under it; an absolute path, or one that leaves it
// by ".." or through a link, fails with EACCES. Standard input is the
// runner's own; standard output and error go to the report writer. Pipes
// the program makes for itself are buffers in this process.
class GuestFiles
{
public:
    enum class Kind
    {
        StdIn,
        StdOut,
        StdErr,
        File,
        PipeRead,
        PipeWrite
    };
    static constexpr int kMaxOpen = 64;
    static constexpr qsizetype kPipeCapacity = 65536;

    explicit GuestFiles(const QString &folder);
    // Asked while a read waits for standard input: true ends the wait
    // (the run is being stopped).
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    // What the program read from standard input so far, so that a replay
    // of the run can be given the same bytes instead.
    QByteArray inputRead() const { return m_inputRead; }
    void replayInput(const QByteArray &input)
    {
        m_replay = true;
        m_inputRead = input;
    }
    ~GuestFiles();
    GuestFiles(const GuestFiles &) = delete;
    GuestFiles &operator=(const GuestFiles &) = delete;

    // Host-style flags (O_CREAT and so on, as on this host); results are a
    // guest descriptor or a negative errno.
    int64_t open(const QByteArray &path, int flags, int mode);
    int64_t close(int64_t fd);
    int64_t unlink(const QByteArray &path, bool directory);
    int64_t lseek(int64_t fd, int64_t offset, int whence);
    // Reads or writes a host file or pipe; standard streams are the caller's.
    int64_t read(int64_t fd, char *buffer, uint64_t size);
    int64_t write(int64_t fd, const char *data, uint64_t size);
    // A host file's bytes at offset, its position unchanged (for mappings).
    int64_t readAt(int64_t fd, char *buffer, uint64_t size, uint64_t offset);
    int64_t fstat(int64_t fd, struct stat &st);
    int64_t statAt(const QByteArray &path, struct stat &st);
    int64_t pipe(int64_t fds[2]);
    int64_t dup(int64_t fd, int64_t to = -1);

    // -1 when fd is not open.
    int kindOf(int64_t fd) const;
    // The first refusal of a path outside the folder, once; empty after.
    QString takeRefusal();
    QByteArray folder() const { return m_folderPath; }

private:
    struct Pipe
    {
        QByteArray data;
        int readers = 0, writers = 0;
    };
    struct Entry
    {
        Kind kind = Kind::File;
        int host = -1;
        std::shared_ptr<Pipe> pipe;
        std::shared_ptr<int> hostRef; // shared by dup'ed descriptors
    };

    int64_t add(Entry e, int64_t at = -1);
    void release(Entry &e);
    bool refuse(const QByteArray &path);
    int openBeneath(const QByteArray &path, int flags, int mode);

    int64_t readInput(char *buffer, uint64_t size);

    std::function<bool()> m_stopCheck;
    bool m_inputEnded = false;
    bool m_replay = false;
    QByteArray m_inputRead;
    qsizetype m_replayAt = 0;
    int m_folder = -1;
    QByteArray m_folderPath;
    std::map<int64_t, Entry> m_fds;
    QString m_refusal;
    bool m_refused = false;
};
