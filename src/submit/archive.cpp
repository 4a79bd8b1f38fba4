/*
 * Turns a data folder into one ZIP in a target folder and checks the copy before reporting
 * success. writeArchive() reads the tables into memory, pack() compresses them there with libzip,
 * writeTemporary() flushes the bytes to a hidden file, and renameIntoPlace() gives it the final
 * name. The result is then read back, and compareWithFolder() holds it against the data folder
 * entry by entry. A step that fails ends the run with a Portuguese message, after an attempt to
 * remove what was written.
 */
#include "submit/archive.h"

#include "archive/zip_reader.h"
#include "paradox/files.h"
#include "store/schema.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

namespace orv::submit {

namespace {

std::string systemText(int error) { return paradox::files::systemMessage(error); }

// Reads a whole file with plain system calls, so that a failing medium
// shows as an error rather than as a short read.
bool readFile(const std::string& path, std::string& out, std::string& error, bool dropCache = false)
{
    // Cleared because the loop appends; after a failure it may hold part of the file, so callers
    // must go by the return value.
    out.clear();
    // Without blocking, and only a regular file: a FIFO or a device in its
    // place must not hang or feed the archive.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "não foi possível abrir " + path + ": " + systemText(errno);
        return false;
    }
    struct stat st;
    // The check uses the open descriptor, so the file examined is the one read below even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " não é um arquivo comum";
        ::close(fd);
        return false;
    }
    // The copy just flushed is still in memory; dropping it makes the
    // read-back come from the medium itself.
    if (dropCache)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before any byte arrives; that is no failure, and the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is built before close(), which may change errno.
            error = "falha ao ler " + path + ": " + systemText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// The name on disk of a data folder's file, matched without regard to case;
// "" when it is not there or the folder cannot be listed.
std::string dataFile(const std::string& folder, const std::string& name)
{
    // Receives the name as it lies on disk: asked for T_1213A.DB, it can be T_1213a.DB.
    std::string found;
    return paradox::files::findInDir(folder, name, found) ? found : std::string();
}

// Flushing a file does not secure its name: the entry belongs to the folder, so the folder is
// flushed after a rename or a removal.
bool syncFolder(const std::string& folder, std::string& error)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "não foi possível abrir a pasta " + folder + ": " + systemText(errno);
        return false;
    }
    // Some file systems of removable media refuse fsync on a folder; their
    // entries are written with the file's own flush.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!ok)
        error = "falha ao gravar a pasta " + folder + ": " + systemText(errno);
    ::close(fd);
    return ok;
}

// Borrows the WriteOptions of the running writeArchive() call and must not outlive them. Without a
// callback, report() does nothing.
struct Progress {
    const WriteOptions* options;
    void report(double share) const
    {
        if (options->progress)
            options->progress(share);
    }
};

// libzip counts from 0 to 1, so its 0.6 is reported as 0.3; writeTemporary() goes on from 0.5.
void onZipProgress(zip_t*, double share, void* state)
{
    // Packing is the first half of the meter, the medium's write the second.
    static_cast<const Progress*>(state)->report(share / 2);
}

// The text belongs to the zip_error_t, so it is copied before the caller's zip_error_fini()
// releases it.
std::string zipText(zip_error_t* e)
{
    const char* s = zip_error_strerror(e);
    return s ? s : "erro desconhecido";
}

// Packs the files into a ZIP held in memory.
bool pack(const std::vector<std::string>& names, const std::vector<std::string>& contents,
          const std::vector<time_t>& times, const Progress& progress, std::string& out, std::string& error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        error = "falha ao preparar o arquivo compactado: " + zipText(&ze);
        zip_error_fini(&ze);
        return false;
    }
    // zip_close() and zip_discard() give up the archive's own reference to the buffer. This extra
    // one keeps it alive, so that the finished ZIP can be read from it after the close.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!za) {
        error = "falha ao preparar o arquivo compactado: " + zipText(&ze);
        zip_error_fini(&ze);
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&ze);
    // The message has to be taken from the archive before zip_discard() frees it.
    // zip_source_free() then gives up the reference kept above.
    auto fail = [&](const std::string& what) {
        error = what + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(buffer);
        return false;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The final 0 leaves the bytes with the caller: libzip neither copies nor frees them. They
        // are read in zip_close(), so contents must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(za, contents[i].data(), contents[i].size(), 0);
        if (!s)
            return fail("falha ao incluir " + names[i]);
        const zip_int64_t index = zip_file_add(za, names[i].c_str(), s, ZIP_FL_ENC_CP437);
        if (index < 0) {
            // After a successful add the archive owns the source; only a failed one leaves it to
            // be freed here.
            zip_source_free(s);
            return fail("falha ao incluir " + names[i]);
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), times[i], 0);
    }
    zip_register_progress_callback_with_state(za, 0.01, onZipProgress, nullptr, const_cast<Progress*>(&progress));
    // The compression happens here, not in the loop. On success za is gone; on failure it still
    // exists, which is why fail() can read its error and discard it.
    if (zip_close(za) != 0)
        return fail("falha ao compactar as tabelas");

    bool ok = zip_source_open(buffer) == 0;
    if (ok) {
        // The position at the end gives the size; the second seek goes back so that the read
        // starts at byte 0.
        ok = zip_source_seek(buffer, 0, SEEK_END) == 0;
        const zip_int64_t size = ok ? zip_source_tell(buffer) : -1;
        ok = ok && size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0;
        if (ok) {
            out.resize(static_cast<std::size_t>(size));
            ok = zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size)) == size;
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok)
        error = "falha ao ler o arquivo compactado preparado";
    return ok;
}

// Writes the bytes to a new hidden temporary file in `folder`, flushed.
bool writeTemporary(const std::string& folder, const std::string& name, const std::string& bytes,
                    const Progress& progress, std::string& tempPath, std::string& error)
{
    // The file lies in the target folder itself because a rename cannot cross file systems. For
    // HOSP.ZIP the name is ".HOSP.ZIP.orvtmp-" plus six characters, which mkostemp() writes over
    // the X's in this string.
    std::string pattern = folder + "/." + name + ".orvtmp-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "não foi possível criar o arquivo em " + folder + ": " + systemText(errno);
        return false;
    }
    // Set only once the file exists: writeArchive() takes a non-empty tempPath as the sign that
    // there is something to remove. mkostemp() gives access to the owner alone, so the mode is
    // widened next.
    tempPath = pattern;
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    const std::size_t chunk = 16384;
    while (done < bytes.size()) {
        // Chunks let the meter move during the write: 40000 bytes go as 16384, 16384 and 7232 when
        // each write is complete, reporting about 0.70, 0.91 and 1.
        const std::size_t want = std::min(chunk, bytes.size() - done);
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk; counting it as
        // progress could loop forever.
        if (n <= 0) {
            error = "falha ao gravar " + tempPath + ": " + systemText(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
        progress.report(0.5 + 0.5 * static_cast<double>(done) / static_cast<double>(bytes.size()));
    }
    // write() may only fill the cache, so a failing medium can show first here or in the close()
    // below; both results are checked.
    if (::fsync(fd) != 0) {
        error = "falha ao gravar " + tempPath + " no disco: " + systemText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "falha ao fechar " + tempPath + ": " + systemText(errno);
        return false;
    }
    return true;
}

// Renames without replacing an entry that appeared meanwhile.
bool renameIntoPlace(const std::string& from, const std::string& to, std::string& error)
{
    // The kernel tests for the name and renames in one step.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without that flag: check, then rename.
        struct stat st;
        // lstat() does not follow links, so a symbolic link whose target is missing also counts as
        // a taken name.
        if (::lstat(to.c_str(), &st) == 0) {
            error = to + " já existe";
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    error =
        errno == EEXIST ? to + " já existe" : "não foi possível dar o nome " + to + " ao arquivo: " + systemText(errno);
    return false;
}

} // namespace

// Only the exact texts "H" and "D" are told apart; any other, the empty one included, gives the
// simplified form. moduleTitle() splits the same way and must stay in step.
std::string archiveName(std::string_view formType)
{
    if (formType == "H")
        return "HOSP.ZIP";
    if (formType == "D")
        return "DIAG.ZIP";
    return "SIMP.ZIP";
}

std::string moduleTitle(std::string_view formType)
{
    if (formType == "H")
        return "Módulo Ambulatorial / Hospitalar";
    if (formType == "D")
        return "Módulo Diagnose / Terapia";
    return "Módulo Simplificado";
}

const std::vector<std::string>& archiveFiles()
{
    static const std::vector<std::string> files = store::tableFileNames();
    return files;
}

TargetCheck inspectTarget(const std::string& folder)
{
    TargetCheck r;
    if (folder.empty()) {
        r.detail = "nenhuma pasta foi indicada";
        return r;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        r.detail = folder + ": " + systemText(errno);
        return r;
    }
    // readdir() returns null both at the end and on an error, and sets errno only for the error;
    // clearing it here lets the test after the loop tell them apart.
    errno = 0;
    r.state = TargetState::Empty;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        r.state = TargetState::NotEmpty;
        r.detail = name;
        break;
    }
    if (r.state == TargetState::Empty && errno != 0) {
        r.state = TargetState::Unreadable;
        r.detail = folder + ": " + systemText(errno);
    }
    ::closedir(dir);
    return r;
}

// Returns an empty string when everything agrees, otherwise the first difference found. The tables
// are read again from disk, so one changed since it was packed also shows up.
std::string compareWithFolder(const std::string& archiveBytes, const std::string& dataFolder)
{
    const archive::ReadResult read = archive::readArchive(archiveBytes);
    if (!read.ok)
        return read.reason;
    const std::vector<archive::Entry>& entries = read.archive.entries;
    const std::vector<std::string>& names = archiveFiles();
    if (entries.size() != names.size())
        return "o arquivo tem " + std::to_string(entries.size()) + " entradas em vez de " +
               std::to_string(names.size());
    // Entries are matched by position, so the right files in another order are refused too.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (entries[i].name != names[i])
            return "a entrada " + std::to_string(i + 1) + " é " + entries[i].name + " em vez de " + names[i];
        const std::string found = dataFile(dataFolder, names[i]);
        std::string original, error;
        if (found.empty() || !readFile(paradox::files::join(dataFolder, found), original, error))
            return names[i] + " não pôde ser lido na pasta de dados";
        if (!entries[i].inflated || original != entries[i].bytes)
            return names[i] + " difere do arquivo da pasta de dados";
    }
    return {};
}

WriteResult writeArchive(const std::string& dataFolder, const std::string& targetFolder, const std::string& name,
                         const WriteOptions& options)
{
    WriteResult r;
    const Progress progress{&options};
    progress.report(0);

    const std::vector<std::string>& names = archiveFiles();
    // All tables are read before the target folder is touched, so a missing one ends the call with
    // nothing written.
    std::vector<std::string> contents(names.size());
    std::vector<time_t> times(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string found = dataFile(dataFolder, names[i]);
        if (found.empty()) {
            r.error = "o arquivo " + names[i] + " não existe na pasta de dados " + dataFolder;
            return r;
        }
        const std::string path = paradox::files::join(dataFolder, found);
        if (!readFile(path, contents[i], r.error))
            return r;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            times[i] = st.st_mtime;
    }

    std::string archive;
    if (!pack(names, contents, times, progress, archive, r.error))
        return r;

    const std::string finalPath = targetFolder + "/" + name;
    std::string tempPath;
    bool renamed = false;
    // Removes what exists by now. The renamed flag protects a file that already had the final
    // name, and the flush's own error goes to a separate string so that r.error keeps the first
    // failure.
    auto cleanUp = [&] {
        if (!tempPath.empty())
            ::unlink(tempPath.c_str());
        if (renamed)
            ::unlink(finalPath.c_str());
        std::string ignored;
        syncFolder(targetFolder, ignored);
    };

    if (!writeTemporary(targetFolder, name, archive, progress, tempPath, r.error)) {
        cleanUp();
        return r;
    }
    if (options.afterFlush)
        options.afterFlush(tempPath);
    if (!renameIntoPlace(tempPath, finalPath, r.error)) {
        cleanUp();
        return r;
    }
    // The file now goes by its final name, so cleanUp() must switch from the temporary path to
    // finalPath.
    renamed = true;
    tempPath.clear();
    if (!syncFolder(targetFolder, r.error)) {
        cleanUp();
        return r;
    }

    std::string back;
    if (!readFile(finalPath, back, r.error, true)) {
        cleanUp();
        return r;
    }
    if (back != archive) {
        r.error = "o arquivo lido de volta de " + finalPath + " difere do que foi gravado";
        cleanUp();
        return r;
    }
    // The bytes already equal the packed ones; this confirms that they also unpack to the tables
    // in the data folder.
    const std::string difference = compareWithFolder(back, dataFolder);
    if (!difference.empty()) {
        r.error = difference;
        cleanUp();
        return r;
    }
    progress.report(1);
    r.ok = true;
    r.path = finalPath;
    return r;
}

} // namespace orv::submit
