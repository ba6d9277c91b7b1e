/*
 * Adds the size limit to the platform's regular-file check: a larger file is refused after it was
 * opened and is closed again.
 */
#include "journal_file.h"

#include "journal.h"

namespace Journal {

bool OpenJournalFile(const QString &path, QFile &file, QString &refusal)
{
    if (!OpenRegularFile(path, file, refusal))
        return false;
    if (file.size() <= MaxJournalFileBytes)
        return true;
    // The shift by 20 divides by one MiB, rounding down, so a file just over the limit can print
    // the same figure as the limit.
    refusal = QStringLiteral("filen er %1 MiB, over grensen på %2 MiB for en journalfil")
                  .arg(file.size() >> 20)
                  .arg(MaxJournalFileBytes >> 20);
    file.close();
    return false;
}

} // namespace Journal
