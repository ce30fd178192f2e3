/*
 * Reads a line-based update description and turns it into the result of an update check.
 * parse_update_description trims each line and classifies it by the earliest key text it contains.
 * It keeps values only between a PLATFORM= line that names kUpdatePlatformToken and the next
 * PLATFORM= line. update_result_from_description then compares the description's build with the
 * running build and builds a numbered list of newer changes. It fills the message template with
 * escaped values and filtered link targets, then removes template links whose target came out
 * empty.
 */
#include "update_check/update_description.h"

#include "update_check/update_init_info.h"

#include <QRegularExpression>
#include <QUrl>

const char kUpdatePlatformToken[] = "WINDOWS";

namespace {

// none marks a line with no key, which the parser skips.
enum class update_key { none, platform, build, url, version, readme, changes };

struct key_name
{
    update_key key;
    const char *text;
};

// Each key text ends in "=", so a bare word such as PLATFORM inside a change text is not a key.
constexpr key_name kKeys[] = {
    {update_key::platform, "PLATFORM="}, {update_key::build, "BUILD="},
    {update_key::url, "URL="},           {update_key::version, "VERSION="},
    {update_key::readme, "README="},     {update_key::changes, "CHANGES="},
};

// The key that occurs first in |line|, so that a change text mentioning
// another key still counts as a change.
update_key first_key(const QString &line)
{
    update_key found = update_key::none;
    // -1 means no key found yet; because no key text is a prefix of another, two keys never start
    // at the same position. Example: "CHANGES=120=Fixed BUILD= handling" finds CHANGES at 0 and
    // BUILD later, so the line counts as a change.
    int found_at = -1;
    for (const key_name &name : kKeys) {
        const int at = line.indexOf(QLatin1String(name.text));
        if (at >= 0 && (found_at < 0 || at < found_at)) {
            found = name.key;
            found_at = at;
        }
    }
    return found;
}

bool read_build(const QString &text, qint32 *build)
{
    bool ok = false;
    // Base 10 on the trimmed text: " 120 " gives 120, while "12a", "" and values outside qint32
    // fail and leave *build as it was.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (ok)
        *build = value;
    return ok;
}

// "CHANGES=<build>=<text>", given the part after the first "=".
void add_change(const QString &value, QList<update_description::change> *changes)
{
    // Example: "120=Faster start" gives separator 3, build 120 and text "Faster start"; "120"
    // alone gives build 120 with empty text; "x=text" adds nothing.
    const int separator = value.indexOf(QLatin1Char('='));
    update_description::change change;
    if (!read_build(separator < 0 ? value : value.left(separator), &change.build))
        return;
    if (separator >= 0)
        change.text = value.mid(separator + 1);
    changes->append(change);
}

// The answer comes over plain HTTP from anyone on the path: an address
// becomes a link only when it is a clean http or https address, encoded and
// escaped for the attribute it goes into; anything else gives no link.
QString link_target(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    // toEncoded percent-encodes the address, and toHtmlEscaped escapes the quote and ampersand, so
    // the text cannot end the href attribute early.
    return QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
}

// |message| with every link that has no target reduced to its text. Only
// the message template holds links: the answer's values are escaped.
QString without_empty_links(QString message)
{
    // Compiled once. The lazy group stops at the first closing tag, so two empty links are each
    // reduced on their own; DotMatchesEverything lets link text span lines. Example: <a
    // href="">download</a> becomes download.
    static const QRegularExpression empty_link(QStringLiteral("<a\\s+href=\"\">(.*?)</a>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    return message.replace(empty_link, QStringLiteral("\\1"));
}

} // namespace

update_description parse_update_description(const QByteArray &text)
{
    update_description description;
    // Lines before the first PLATFORM= line are ignored.
    bool in_our_section = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const update_key key = first_key(line);
        if (key == update_key::platform) {
            // This is a substring test on the whole line; a PLATFORM= line without the token
            // closes the section, so its keys are skipped until the next matching PLATFORM= line.
            in_our_section = line.contains(QLatin1String(kUpdatePlatformToken));
            continue;
        }
        if (key == update_key::none || !in_our_section)
            continue;
        // The value is everything after the line's first "=", which for CHANGES still holds the
        // build and its own "=" separator.
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        switch (key) {
        case update_key::build:
            // has_build is set only on success, and read_build writes only on success, so an
            // unreadable later BUILD= line keeps an earlier value.
            if (read_build(value, &description.build))
                description.has_build = true;
            break;
        case update_key::url:
            description.url = value;
            break;
        case update_key::version:
            description.version = value;
            break;
        case update_key::readme:
            description.readme = value;
            break;
        case update_key::changes:
            add_change(value, &description.changes);
            break;
        // PLATFORM never reaches here because of the continue above; it is listed so the switch
        // names every enumerator.
        case update_key::platform:
        case update_key::none:
            break;
        }
    }
    return description;
}

bool update_result_from_description(const update_description &description,
                                    const update_init_info &info,
                                    update_check_result *result)
{
    // Returns false without touching *result.
    if (!description.has_build)
        return false;
    result->build = description.build;
    // An equal build counts as up to date: current 120 against described 120 gives
    // kUpdateUpToDate.
    if (info.current_build >= description.build) {
        result->kind = kUpdateUpToDate;
        result->message = info.up_to_date_message;
        return true;
    }
    QString lines;
    int count = 0;
    // Changes are taken in file order, keeping only those newer than the running build, numbered
    // from 1 and capped at kMaxUpdateChangeLines. Example: with build 118 and changes 119, 117 and
    // 120, the list is "1. …<br>2. …<br>" for 119 and 120. The cap is checked before each entry,
    // so older entries never use up a slot.
    for (const update_description::change &change : description.changes) {
        if (count == kMaxUpdateChangeLines)
            break;
        if (change.build > info.current_build)
            lines += QStringLiteral("%1. %2<br>").arg(QString::number(++count), change.text.toHtmlEscaped());
    }
    // With no newer change, %4 becomes empty instead of an empty section heading.
    const QString section = lines.isEmpty() ? QString() : info.change_section.arg(lines);
    result->kind = kUpdateAvailable;
    // The multi-argument arg fills %1 to %4 in one pass, so a version containing "%2" is not
    // filled again. Links given an empty target are then reduced to their text.
    result->message = without_empty_links(info.update_message.arg(description.version.toHtmlEscaped(),
                                                                  link_target(description.url),
                                                                  link_target(description.readme), section));
    return true;
}
