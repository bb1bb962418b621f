#pragma once
// Where a lab run writes: everything goes into DIR.part beside DIR, which becomes DIR by a rename
// only when the result is complete, so DIR is either a whole, consistent result or absent. An
// interrupted run leaves DIR.part, which --resume continues. A DIR that holds anything is never
// mixed into: it is refused, or with `replace` (and only when it is a lab result) replaced whole
// at the end, the old result staying intact until then.

#include <string>

namespace game {

class ResultFolder {
public:
    explicit ResultFolder(const std::string& dir);

    /// A new run: refuses (false, `problem` says why and what to do) a DIR that holds files
    /// (unless `replace` and it is a lab result) and an existing DIR.part; creates DIR.part.
    bool begin(bool replace, std::string& problem);
    /// Continues the run in DIR.part, which must be a folder (not a link); `replace` as for begin.
    bool resume(bool replace, std::string& problem);

    /// The path of `name` inside the part folder.
    std::string path(const std::string& name) const;
    const std::string& partDir() const { return part_; }
    const std::string& dir() const { return dir_; }
    /// Writes the small file `name` whole (created O_EXCL | O_NOFOLLOW; an earlier one of this run
    /// is unlinked first, never written through).
    bool write(const std::string& name, const std::string& text, std::string& problem) const;
    /// Makes the folder `name` inside the part folder (no link followed).
    bool makeFolder(const std::string& name, std::string& problem) const;
    /// Removes `name` (a file or a folder) from the part folder.
    void remove(const std::string& name) const;
    /// Renames the part folder to DIR, replacing what is there only when begun with `replace` and
    /// it is (still) a lab result; otherwise a DIR that holds files by then is left alone (false).
    bool finish(std::string& problem);
    /// Removes the part folder: a run that could not start leaves nothing.
    void discard();

private:
    std::string dir_, part_;
    bool replace_ = false;
};

} // namespace game
