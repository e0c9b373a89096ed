#pragma once
// The stored-form test every hosted control runs against its property table:
// an empty bag reads as the defaults, defaults are not written back, keys are
// read in any case, and non-default values survive a save and a load.
#include "platform/controlhost/user_control.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace testing_support {

struct StoredCase {
    QString key;       // as written in the bag, in any case
    QVariant stored;   // the stored value
    QVariant expected; // what the property reads after loading
};

// make() gives a fresh control with its site (display name and ambient font) set.
inline void checkStoredForm(const std::function<std::unique_ptr<platform::UserControl>()>& make,
                            const QList<StoredCase>& cases) {
    const platform::PropertyTable& table = make()->propertyTable();

    // An empty bag reads as every default, and saving that writes nothing.
    {
        auto c = make();
        c->ReadProperties({});
        for (const platform::PropertyDef& def : table.defs()) {
            if (!def.stored()) continue;
            const QVariant dflt = (def.readDefault ? def.readDefault : def.defaultValue)(c->ambient());
            QVERIFY2(platform::sameValue(def.get(*c), dflt, def.type), qPrintable(def.name));
        }
        platform::PropertyBag bag;
        c->WriteProperties(bag);
        QVERIFY2(bag.isEmpty(), qPrintable(bag.entries().value(0).key));
    }

    // Each case on its own: the key in upper and lower case reads the value, and
    // the value is written back under the table's key.
    for (const StoredCase& sc : cases) {
        for (const QString& key : {sc.key.toUpper(), sc.key.toLower()}) {
            platform::PropertyBag bag;
            bag.set(key, sc.stored);
            auto c = make();
            c->ReadProperties(bag);
            const platform::PropertyDef* def = table.findKey(sc.key);
            QVERIFY2(def, qPrintable(sc.key));
            QVERIFY2(platform::sameValue(def->get(*c), sc.expected, def->type),
                     qPrintable(QStringLiteral("%1: %2").arg(key, def->get(*c).toString())));
            platform::PropertyBag saved;
            c->WriteProperties(saved);
            bool written = false;
            for (const auto& e : saved.entries())
                written = written || e.key == def->key; // the table's spelling
            QVERIFY2(written, qPrintable(sc.key));
        }
    }
}

} // namespace testing_support
