/*
 * Status texts for why a wall display cannot take a procedure or an engine update, translated in
 * the display_status context. display_unavailable_text checks enabled first, then the ID conflict,
 * then verification. A disabled display therefore shows "Disabled" even when it also has a
 * conflict. engine_update_support_of checks the capability flags before the engine word.
 */
#include "dialogs/display_availability.h"

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"

#include <QCoreApplication>

namespace {

// A local tr, so that these free functions all translate under the one context.
QString tr(const char *text)
{
    return QCoreApplication::translate("display_status", text);
}

} // namespace

QString display_unavailable_text(const display_layout_item &item)
{
    if (!item.enabled)
        return tr("Disabled");
    if (item.id_conflict)
        return tr("ID Conflict");
    if (item.verify_status != display_layout_item::kVerified)
        return tr("Not verified");
    return QString();
}

engine_update_support engine_update_support_of(const CAdjustValue &record)
{
    if (record.capability_flags == 0)
        return engine_update_support::kNotSupported;
    if (record.engine_capability_word == 0)
        return engine_update_support::kNoEngine;
    return engine_update_support::kSupported;
}

QString no_engine_text()
{
    return tr("No Quillon Engine");
}

QString engine_update_unavailable_text(engine_update_support support)
{
    // Every enumerator is handled; a supported display falls through to the empty text.
    switch (support) {
    case engine_update_support::kNotSupported:
        return tr("Not supported");
    case engine_update_support::kNoEngine:
        return no_engine_text();
    case engine_update_support::kSupported:
        break;
    }
    return QString();
}
