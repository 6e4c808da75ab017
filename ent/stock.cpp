/*
 * Keeps a stock as a list of records, each free, reserved or incoming, and answers questions about
 * it. add merges deliveries into a free record and settles takes, which use up a matching
 * reservation before they touch free stock; reserve turns free stock into a reserved record.
 * Reservations and announcements have no ids and are found again by type and amount within
 * TOLERANCE, so whoever ends one must pass the amount that was recorded. add and reserve leave a
 * type with an unlimited source untouched.
 */
#include "ent/stock.h"

#include <cmath>

namespace ent::stock {

namespace {

constexpr resource::type kFoodTypes[] = {
    resource::FLOUR,    resource::POTATO,        resource::BUCKWHEAT,  resource::SALO,         resource::CHICKEN_EGG,
    resource::MILK,     resource::FISH,          resource::DRIED_FISH, resource::CHICKEN_MEAT, resource::BEEF,
    resource::PORK,     resource::SUNFLOWER_OIL, resource::HONEY,      resource::SALT,         resource::ONIONS,
    resource::CUCUMBER, resource::BEETROOT,      resource::CABBAGE,    resource::CARROT,       resource::RASPBERRY,
    resource::MUTTON,   resource::HORSE_MEAT,    resource::APRICOTS,   resource::CHERRIES,     resource::APPLES,
    resource::GARLIC,   resource::HORSERADISH,   resource::MARROW,     resource::PEAS,         resource::PUMPKIN,
    resource::BUTTER,   resource::CHEESE,        resource::SMETANA,
};

// Eggs and nails are counted in single pieces but stored by the hundred.
const double kPieceFactor = static_cast<double>(0.01f);

// A remainder of exactly TOLERANCE, or one below zero, also counts as gone.
bool isGone(double amount) { return amount <= resource::TOLERANCE; }

template <class Pred>
int findFirst(const list& records, Pred pred)
{
    for (int i = 0; i < records.size(); ++i) {
        if (pred(records[i])) return i;
    }
    return -1;
}

void purgeEmptyReservations(list& records)
{
    for (int i = 0; i < records.size();) {
        const resource& r = records[i];
        if ((r.m_bReserved || r.m_bIncoming) && r.m_flAmount < resource::TOLERANCE) {
            // The index stays put after an erase because the next record has moved into this
            // place.
            records.erase(i, 1);
        } else {
            ++i;
        }
    }
}

// True when the non-incoming stock of a type is an unlimited source; the sum
// is returned through `sum` for the callers that need it.
bool isUnlimited(const list& records, resource::type type, bool freeOnly, float& sum)
{
    sum = 0.0f;
    bool unlimited = false;
    for (int i = 0; i < records.size(); ++i) {
        const resource& r = records[i];
        if (r.m_eType != type || r.m_bIncoming) continue;
        if (freeOnly && r.m_bReserved) continue;
        // Tested for each record as well as on the sum, since other records of the type can push
        // the sum off the exact marker.
        if (r.m_flAmount == resource::UNLIMITED) unlimited = true;
        sum += r.m_flAmount;
    }
    return unlimited || sum == resource::UNLIMITED;
}

void deliver(list& records, resource::type type, float amount)
{
    // A delivery of 20 ends one announcement of 20, while a delivery of 18 leaves it standing and
    // is still stored.
    const int announced = findFirst(records, [&](const resource& r) {
        return r.m_eType == type && r.m_bIncoming && amountsMatch(r.m_flAmount, amount);
    });
    if (announced >= 0) records.erase(announced, 1);

    const int freeIndex = findFirst(records, [&](const resource& r) { return r.m_eType == type && r.isFree(); });
    if (freeIndex < 0) {
        records.push(resource{type, amount, false, false});
        return;
    }
    const float merged = records[freeIndex].m_flAmount + amount;
    // A merged record that comes out near zero is removed, so the list does not keep an empty free
    // record.
    if (std::fabs(static_cast<double>(merged)) <= resource::TOLERANCE) {
        records.erase(freeIndex, 1);
    } else {
        records[freeIndex].m_flAmount = merged;
    }
}

void take(list& records, resource::type type, float amount, float available)
{
    // The caller's sum includes reserved stock but not announced deliveries, so goods still on
    // their way cannot be taken.
    if (available <= 0.0f) return;
    // A matching reservation is used up first: with 10 reserved and 30 free, taking 10 removes the
    // reserved record and leaves the 30 alone.
    const int setAside = findFirst(records, [&](const resource& r) {
        return r.m_eType == type && r.m_bReserved && !r.m_bIncoming && amountsMatch(r.m_flAmount, amount);
    });
    if (setAside >= 0) {
        records.erase(setAside, 1);
        return;
    }
    float left = amount;
    // With free records of 5 and 8, taking 10 erases the first and leaves 3 in the second. When
    // free stock runs out the rest of the demand is dropped, and reservations of other amounts
    // stay whole.
    for (int i = 0; i < records.size();) {
        resource& r = records[i];
        if (r.m_eType != type || !r.isFree()) {
            ++i;
            continue;
        }
        if (r.m_flAmount > left) {
            r.m_flAmount -= left;
            if (isGone(r.m_flAmount)) records.erase(i, 1);
            return;
        }
        left -= r.m_flAmount;
        records.erase(i, 1);
        if (isGone(left)) return;
    }
}

} // namespace

bool amountsMatch(double a, double b) { return std::fabs(a - b) < resource::TOLERANCE; }

bool isFood(resource::type type)
{
    for (resource::type food : kFoodTypes) {
        if (food == type) return true;
    }
    return false;
}

void add(list& records, resource::type type, float amount)
{
    // Done before anything else, so a take cannot match a reservation that is already empty.
    purgeEmptyReservations(records);
    float available = 0.0f;
    if (isUnlimited(records, type, false, available)) return;
    if (amount == 0.0f) return;
    if (amount > 0.0f) {
        deliver(records, type, amount);
    } else {
        // take works with a positive amount, hence the changed sign.
        take(records, type, -amount, available);
    }
}

// A reservation is always one record of the requested amount (or of all the
// free stock when there is less), so the take or the cancel that ends it finds
// it by type and amount.
void reserve(list& records, resource::type type, float amount)
{
    float freeSum = 0.0f;
    // No record is made for an unlimited source, so a later removeReservation may find nothing and
    // return false.
    if (isUnlimited(records, type, true, freeSum)) return;

    int held = -1; // the record that carries the reservation once one is marked
    float reserved = 0.0f;
    float left = amount;
    // With free records of 4, 3 and 10, reserving 9 marks the first as held, folds the second into
    // it and takes 2 from the third. That leaves one reserved record of 9 and 8 free.
    for (int i = 0; i < records.size() && !isGone(left);) {
        resource& r = records[i];
        if (r.m_eType != type || !r.isFree() || r.m_flAmount <= 0.0f) {
            ++i;
            continue;
        }
        if (r.m_flAmount > left) {
            r.m_flAmount -= left;
            reserved += left;
            left = 0.0f;
            if (isGone(r.m_flAmount)) records.erase(i, 1);
            break;
        }
        reserved += r.m_flAmount;
        left -= r.m_flAmount;
        if (held < 0) {
            r.m_bReserved = true;
            // The index stays valid because later erases only happen behind it.
            held = i;
            ++i;
        } else {
            records.erase(i, 1);
        }
    }
    if (reserved <= 0.0f) return;
    if (held >= 0) {
        records[held].m_flAmount = reserved;
    } else {
        // Reached when a single larger record covered the whole request, so no record could be
        // turned into the reservation.
        records.push(resource{type, reserved, true, false});
    }
}

void reserveIncoming(list& records, resource::type type, float amount)
{
    // Not merged with other announcements, so each can be withdrawn by its own amount.
    records.push(resource{type, amount, false, true});
}

void cancelIncoming(list& records, resource::type type, float amount)
{
    const int i = findFirst(records, [&](const resource& r) {
        return r.m_eType == type && r.m_bIncoming && amountsMatch(r.m_flAmount, amount);
    });
    if (i >= 0) records.erase(i, 1);
}

bool removeReservation(list& records, resource::type type, float amount)
{
    const int i = findFirst(records, [&](const resource& r) {
        return r.m_eType == type && r.m_bReserved && amountsMatch(r.m_flAmount, amount);
    });
    if (i < 0) return false;
    // The amount leaves the list with its record and is not put back into free stock here.
    records.erase(i, 1);
    return true;
}

void clear(list& records, bool onlyFree)
{
    if (!onlyFree) {
        records.clear();
        return;
    }
    // Reservations and announcements survive, since their takers and deliveries still look for
    // them.
    for (int i = 0; i < records.size();) {
        if (records[i].isFree()) {
            records.erase(i, 1);
        } else {
            ++i;
        }
    }
}

bool hasIncoming(const list& records)
{
    return findFirst(records, [](const resource& r) { return r.m_bIncoming; }) >= 0;
}

float amountOf(const list& records, resource::type type, bool withReserved, bool withIncoming)
{
    float sum = 0.0f;
    for (int i = 0; i < records.size(); ++i) {
        const resource& r = records[i];
        if (r.m_eType != type) continue;
        if (r.m_bReserved && !withReserved) continue;
        if (r.m_bIncoming && !withIncoming) continue;
        // Returns the exact marker and drops the partial sum, so callers can compare the answer
        // with UNLIMITED.
        if (r.m_flAmount == resource::UNLIMITED) return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

float storageWeight(resource::type type)
{
    // Weight of one unit in storage: 200 eggs weigh 2, logs and water weigh nothing.
    switch (type) {
    case resource::LOGS:
    case resource::WATER: return 0.0f;
    case resource::CHICKEN_EGG:
    case resource::NAIL: return static_cast<float>(kPieceFactor);
    default: return 1.0f;
    }
}

float total(const list& records, bool withReserved, bool withIncoming, bool storageMeasure)
{
    // Summed in double so small amounts are not lost beside large ones. An unlimited record gets
    // no special treatment and adds its 1e9.
    double sum = 0.0;
    for (int i = 0; i < records.size(); ++i) {
        const resource& r = records[i];
        if (r.m_bReserved && !withReserved) continue;
        if (r.m_bIncoming && !withIncoming) continue;
        sum += static_cast<double>(r.m_flAmount) * (storageMeasure ? storageWeight(r.m_eType) : 1.0f);
    }
    return static_cast<float>(sum);
}

float food(const list& records, bool eggsAsHundredths)
{
    double sum = 0.0;
    for (int i = 0; i < records.size(); ++i) {
        const resource& r = records[i];
        if (!r.isFree() || !isFood(r.m_eType)) continue;
        // With the flag set, 250 eggs count as 2.5; without it, as 250.
        if (eggsAsHundredths && r.m_eType == resource::CHICKEN_EGG) {
            sum += r.m_flAmount * kPieceFactor;
        } else {
            sum += r.m_flAmount;
        }
    }
    return static_cast<float>(sum);
}

resource first(const list& records)
{
    if (records.size() == 0) return resource{};
    // Amounts of all types are added up under the first record's type, so the answer is meaningful
    // for a list that holds a single type. Announced deliveries do not count.
    float sum = 0.0f;
    for (int i = 0; i < records.size(); ++i) {
        if (!records[i].m_bIncoming) sum += records[i].m_flAmount;
    }
    if (sum <= 0.0f) return resource{};
    return resource{records[0].m_eType, sum, false, false};
}

list summary(const list& records, chunk_array<float>& reservedOut, chunk_array<float>& incomingOut)
{
    list result;
    // Types are collected first, in order of appearance and including those only announced, so the
    // pass below finds an entry for every record.
    for (int i = 0; i < records.size(); ++i) {
        const resource::type type = records[i].m_eType;
        if (findFirst(result, [&](const resource& r) { return r.m_eType == type; }) < 0) {
            result.push(resource{type, 0.0f, false, false});
        }
    }
    reservedOut.resize(result.size());
    incomingOut.resize(result.size());
    // The caller's arrays run parallel to the result and may hold old values, so they are zeroed
    // before the sums.
    for (int k = 0; k < result.size(); ++k) {
        reservedOut[k] = 0.0f;
        incomingOut[k] = 0.0f;
    }
    for (int i = 0; i < records.size(); ++i) {
        const resource& r = records[i];
        const int k = findFirst(result, [&](const resource& s) { return s.m_eType == r.m_eType; });
        // The main amount is free plus reserved: 5 free, 3 reserved and 4 incoming give 8, with 3
        // and 4 in the side arrays.
        if (r.m_bReserved) {
            result[k].m_flAmount += r.m_flAmount;
            reservedOut[k] += r.m_flAmount;
        } else if (r.m_bIncoming) {
            incomingOut[k] += r.m_flAmount;
        } else {
            result[k].m_flAmount += r.m_flAmount;
        }
    }
    return result;
}

list freeByType(const list& records, bool (*kept)(const resource::type&))
{
    list result;
    for (const resource& r : records) {
        if (!r.isFree() || !kept(r.m_eType)) continue;
        // The first free record of a type is copied whole, and later ones only add their amount to
        // it.
        const int k = findFirst(result, [&](const resource& s) { return s.m_eType == r.m_eType; });
        if (k < 0)
            result.push(r);
        else
            result[k].m_flAmount += r.m_flAmount;
    }
    return result;
}

void appendTo(const list& records, list& target) { target.append(records); }

} // namespace ent::stock
