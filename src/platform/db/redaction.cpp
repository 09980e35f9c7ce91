#include "platform/db/redaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace tavro::db {

namespace {

const QString kHidden = QStringLiteral("***");

// A word ends at white space or at a quote around it in a message.
bool endsWord(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

// The user info of every word that has one: the text between the word's
// scheme (if any) and its last '@', when it holds a ':'.
// With drop, the password goes together with its ':' instead of becoming "***".
QString redactUserInfo(const QString& text, QStringList* found = nullptr, bool drop = false)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:/{0,3}"));
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (endsWord(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !endsWord(text[end]))
            ++end;
        QString word = text.mid(i, end - i);
        const qsizetype at = word.lastIndexOf(u'@');
        if (at > 0) {
            // After a scheme ("postgresql:", "postgresql://"); without slashes
            // "u:" may as well be the user, so the whole word is tried then.
            const auto prefix = scheme.match(word);
            qsizetype start = prefix.hasMatch() ? prefix.capturedEnd() : 0;
            if (start > at)
                start = 0;
            qsizetype colon = word.indexOf(u':', start);
            if ((colon < 0 || colon > at) && start > 0 && !prefix.captured().endsWith(u'/'))
                colon = word.indexOf(u':');
            if (colon >= 0 && colon < at) {
                if (found)
                    *found << word.mid(colon + 1, at - colon - 1);
                if (drop)
                    word.remove(colon, at - colon);
                else
                    word.replace(colon + 1, at - colon - 1, kHidden);
            }
        }
        out += word;
        i = end;
    }
    return out;
}

}  // namespace

// password=VALUE: quoted values may hold blanks; others end at a blank, '&'
// (URI query) or ';' (parameter lists joined on one line).
static const QRegularExpression& passwordPair()
{
    static const QRegularExpression pair(
        QStringLiteral(R"(((?:^|[^A-Za-z0-9_])password\s*=\s*)('(?:[^'\\]|\\.)*'?|"[^"]*"?|[^\s&;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return pair;
}

QString redactSecrets(const QString& text)
{
    const QRegularExpression& pair = passwordPair();
    static const QRegularExpression identifiedBy(QStringLiteral(R"((\bIDENTIFIED\s+BY\s+)('[^']*'?|"[^"]*"?|\S+))"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString out = redactUserInfo(text);
    out.replace(pair, QStringLiteral("\\1***"));
    out.replace(identifiedBy, QStringLiteral("\\1***"));
    return out;
}

QString redactSecrets(const QString& text, const QString& connectionText)
{
    QStringList secrets;
    redactUserInfo(connectionText, &secrets);
    for (auto it = passwordPair().globalMatch(connectionText); it.hasNext();) {
        QString value = it.next().captured(2);
        if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"'))
            value = value.mid(1, value.size() - 2);
        secrets << value;
    }
    // A parser that split the text at a delimiter inside the password quotes
    // the pieces ("invalid integer value "ab" for ... port").
    static const QRegularExpression delimiters(QStringLiteral("[/@:?#&=,;]"));
    QStringList pieces;
    for (const QString& secret : secrets) {
        pieces << secret;
        for (const QString& piece : secret.split(delimiters))
            if (piece.size() >= 2)
                pieces << piece;
    }
    std::sort(pieces.begin(), pieces.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString& piece : pieces)
        if (!piece.isEmpty() && piece != kHidden)
            out.replace(piece, kHidden);
    return redactSecrets(out);
}

QString withoutSecrets(const QString& connectionText)
{
    static const QRegularExpression pairAndSeparator(
        QStringLiteral(R"((^|[^A-Za-z0-9_])password\s*=\s*(?:'(?:[^'\\]|\\.)*'?|"[^"]*"?|[^\s&;]*)[&;]?)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = redactUserInfo(connectionText, nullptr, true);
    out.replace(pairAndSeparator, QStringLiteral("\\1"));
    // A query that held only the password loses its '?' too.
    if (out.endsWith(u'?') || out.endsWith(u'&') || out.endsWith(u';'))
        out.chop(1);
    return out;
}

std::string redactSecrets(const std::string& text)
{
    return redactSecrets(QString::fromStdString(text)).toStdString();
}

}  // namespace tavro::db
