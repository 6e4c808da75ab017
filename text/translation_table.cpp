#include "text/translation_table.h"

namespace {

chunk_array<textRecord> buildTranslationTable()
{
    chunk_array<textRecord> table;
    auto add = [&](const char* key, const char16_t* text) { table.push(textRecord(str(key), wstr(text))); };

    // Why a building cannot be placed where the player points.
    add("Place is occupied", u"Місце зайняте");
    add("Inaccessible", u"Недоступно");
    add("Can't build on water", u"Не можна будувати на воді");
    add("Too long", u"Задовге");
    add("Too short", u"Закоротке");
    add("Can't be concave", u"Не може бути увігнутим");
    add("Uneven terrain", u"Нерівна місцевість");
    add("Should be placed by the water", u"Слід розмістити біля води");
    add("The first forestry can't be placed on trees", u"Перше лісництво не можна ставити на дерева");
    add("Need a cleared space for burial", u"Для поховань потрібне розчищене місце");
    add("A camp can't be placed on trees", u"Табір не можна ставити на дерева");
    add("Too close to another tree", u"Надто близько до іншого дерева");
    add("Not enough space on water", u"Недостатньо місця на воді");
    add("Can only have one town hall", u"Може бути лише одна ратуша");
    add("Too low", u"Занизько");
    add("Inaccessible trees on the other side", u"Недоступні дерева на іншому боці");
    add("The house should be inside the fenced area", u"Хата має бути в межах огорожі");
    add("The entrance is blocked", u"Вхід заблоковано");
    add("Need straighter coast segment", u"Потрібна пряміша ділянка берега");
    add("No water current", u"Немає течії");
    add("Need narrower river segment", u"Потрібна вужча ділянка річки");
    add("Not connected to trade routes", u"Не з'єднано з торговими шляхами");
    add("No accessible fishing spots", u"Немає доступних місць для риболовлі");
    add("The building should be inside the fenced area", u"Будівля має бути в межах огорожі");
    return table;
}

} // namespace

const chunk_array<textRecord> gaTranslationTable = buildTranslationTable();
