#include "line_reader.h"

#include "journal.h"

namespace Journal {
namespace {

constexpr qint64 ChunkBytes = qint64(1) << 20;

// At most ShownLineBytes of a line longer than MaxLineBytes.
QByteArrayView Kept(QByteArrayView bytes, qint64 length)
{
    return length > MaxLineBytes ? bytes.first(std::min(bytes.size(), ShownLineBytes)) : bytes;
}

// A line that runs past the end of a chunk: its first MaxLineBytes, and its length.
class PendingLine
{
public:
    void add(QByteArrayView piece, qint64 at)
    {
        if (m_length == 0)
            m_at = at;
        m_length += piece.size();
        if (const qint64 room = MaxLineBytes - m_bytes.size(); room > 0)
            m_bytes.append(piece.first(std::min<qint64>(piece.size(), room)));
    }
    bool isEmpty() const { return m_length == 0; }
    // The line so far, ended; m_ended keeps its bytes while it is taken.
    Line end(qint64 number)
    {
        m_ended = std::exchange(m_bytes, {});
        const Line line{Kept(m_ended, m_length), m_at, m_length, number};
        m_length = 0;
        return line;
    }

private:
    QByteArray m_bytes;
    QByteArray m_ended;
    qint64 m_at = 0;
    qint64 m_length = 0;
};

} // namespace

// A line that lies within one chunk is handed out in place; only one that runs past a chunk's
// end is gathered.
void ReadLines(QIODevice &device, const std::function<void(const Line &)> &take,
               const std::atomic_bool *cancel)
{
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    PendingLine pending;
    qint64 number = 0;
    qint64 offset = 0;
    while (!(cancel && *cancel)) {
        const qint64 read = device.read(chunk.data(), ChunkBytes);
        if (read <= 0)
            break;
        const QByteArrayView bytes(chunk.constData(), read);
        for (qsizetype begin = 0; begin < read;) {
            const qsizetype end = bytes.indexOf('\n', begin);
            const QByteArrayView piece = bytes.sliced(begin, (end < 0 ? read : end) - begin);
            if (end < 0) {
                pending.add(piece, offset + begin);
                break;
            }
            if (pending.isEmpty()) {
                take({Kept(piece, piece.size()), offset + begin, piece.size(), ++number});
            } else {
                pending.add(piece, offset + begin);
                take(pending.end(++number));
            }
            begin = end + 1;
        }
        offset += read;
    }
    if (!pending.isEmpty())
        take(pending.end(++number));
}

} // namespace Journal
