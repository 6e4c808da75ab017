/*
 * Holds the longer help texts of the building kinds in English and Ukrainian and finds the pair
 * for a given kind. The catalogue asks for each of its kinds once per build and stores both
 * strings in the entry; which of the two is shown is decided later, when the text is requested.
 * The texts are therefore finished in both languages here and do not pass through the translation
 * used for titles and descriptions. Keys are plain kind names; names with a variant suffix are
 * resolved by the catalogue, not by this lookup.
 */
#include "buildings/catalogue_help_texts.h"

#include <cstring>

namespace {

// Each row holds the kind, then the English text, then the Ukrainian one. Adjacent literals are
// joined by the compiler, so a piece that continues a sentence must end with its own space, and
// "\n" starts a new paragraph. The comma between the languages matters: without it both texts
// would join into one and the third member would be null. A key must equal a name in the
// catalogue's table, or its row is never asked for. Amounts such as the well's 1000 units are
// plain prose, so a changed game rule needs its text changed in both languages.
const catalogueHelpText kHelpTexts[] = {
    {"building_hata",
     u"A village house is the home of one family. Families that come to the town settle in vacant houses, "
     u"and a house that should stay empty can be put on hold.\nA house is built from wood, nails, clay and "
     u"thatch.",
     u"Хата — домівка однієї родини. Родини, що прибувають до міста, заселяються у вільні хати, а хату, "
     u"яка має лишатися порожньою, можна притримати.\nХату будують з деревини, цвяхів, глини та соломи."},
    {"building_hay_dryer",
     u"Laborers mow the grass around the hay dryer from May to September and carry it in; stored grass "
     u"dries into hay in one month. Hay barracks, cowsheds and sheep farms fetch the hay from here.\nThe "
     u"dryer mows only while it holds no hay, and hay left in it over winter slowly rots.",
     u"Чорноробочі косять траву навколо сушарні з травня по вересень і заносять її всередину; за місяць "
     u"трава висихає на сіно. Обороги, корівники та вівчарні забирають сіно звідси.\nКосять лише тоді, "
     u"коли в сушарні немає сіна, а сіно, що лишилося в ній на зиму, поволі гниє."},
    {"building_well",
     u"The well fills itself from underground up to 1000 units. Citizens come with a yoke to draw water "
     u"for their households or for production; the check boxes \"For citizens\" and \"For production\" "
     u"choose who may use it.\nA well built on low ground near a river gives only low-quality water.",
     u"Криниця сама наповнюється з-під землі до 1000 одиниць. Містяни приходять з коромислом по воду для "
     u"своїх родин або для виробництва; прапорці «Для містян» і «Для виробництва» визначають, хто може нею "
     u"користуватися.\nКриниця, збудована в низині біля річки, дає лише воду низької якості."},
    {"building_platform",
     u"A source of low-quality water suitable for production and livestock. Not suitable for human "
     u"consumption.",
     u"Джерело води низької якості, що підходить для виробничих процесів та поїння свійських тварин. Не "
     u"підходить для споживання населенням."},
    {"building_windmill",
     u"The windmill grinds wheat into flour in batches of 30 units. A worker turns the mill into the wind; "
     u"the stronger the wind and the better the mill faces it, the faster it grinds.\nTall buildings "
     u"upwind take wind from the wings, so give the mill open ground.",
     u"Вітряк меле пшеницю на борошно партіями по 30 одиниць. Працівник обертає млин проти вітру; що "
     u"сильніший вітер і що точніше млин до нього повернутий, то швидше він меле.\nВисокі будівлі з "
     u"навітряного боку забирають вітер у крил, тож ставте млин на відкритому місці."},
    {"building_grain_farm",
     u"The farm works its fields: it ploughs them with ploughs drawn by two oxen, sows and harvests them "
     u"row by row, gathers the harvest and threshes it into grain.\nOrder up to three ploughs from the "
     u"carpentry, keep the oxen fed and watered, and set each field's crop rotation in the farm's field "
     u"list.",
     u"Ферма обробляє свої поля: оре їх плугами, запряженими двома волами, засіває та збирає урожай рядок "
     u"за рядком, звозить його й обмолочує на зерно.\nЗамовте в столярні до трьох плугів, стежте, щоб воли "
     u"мали корм і воду, і задайте сівозміну кожного поля у списку полів ферми."},
    {"building_orchard",
     u"Workers plant fruit trees of the kind you choose (apricot, cherry or apple) in the orchard's yard "
     u"and pick the fruit every July to September from trees older than two years.\nWhen you ask for it, "
     u"they fell all the trees for firewood.",
     u"Працівники висаджують у дворі саду фруктові дерева обраного вами виду (абрикоси, вишні чи яблуні) і "
     u"щороку з липня по вересень збирають плоди з дерев, старших за два роки.\nНа ваше прохання вони "
     u"можуть зрубати всі дерева на дрова."},
    {"building_chick_farm",
     u"Workers bring water and grain to the chicken coop. While at least two adult chickens live there and "
     u"grain is in stock, the hens lay eggs, some of which hatch; adults above the limit you set are "
     u"slaughtered for chicken meat.\nChickens die when grain or water runs out.",
     u"Працівники приносять до курника воду та зерно. Поки в ньому живуть щонайменше дві дорослі курки й є "
     u"зерно, кури несуть яйця, з яких частина вилуплюється; дорослих птахів понад встановлену вами межу "
     u"забивають на курятину.\nБез зерна чи води кури гинуть."},
    {"building_primary_school",
     u"Children of 10-15 years age can apply for a primary school education if their parents are inclined "
     u"to educate their children.\nThe primary school gives the basic skills of literacy and numeracy "
     u"required to apply for manager or counselor jobs.",
     u"Діти віком 10-15 років можуть вступити до початкової школи, якщо їхні батьки прагнуть дати дітям "
     u"освіту.\nПочаткова школа дає базові навички читання, письма та рахунку, потрібні, щоб претендувати "
     u"на посади керівника чи радника."},
    {"building_tent",
     u"Tents are the first homes of the settlers' camp. Families live in them until village houses are "
     u"built, so start building houses soon after the camp is set up.",
     u"Намети — перші домівки табору поселенців. Родини живуть у них, доки не збудують хати, тож беріться "
     u"за будівництво хат невдовзі після того, як табір облаштовано."},
    {"building_camp_center",
     u"The camp center is the seat of the first settlers and their mayor. It runs the town until a town "
     u"hall stands; then the mayor moves to the town hall and the camp center disappears.",
     u"Центр табору — осідок перших поселенців та їхнього голови. Він керує містом, доки не постане "
     u"ратуша; тоді голова переходить до ратуші, а центр табору зникає."},
    {"building_tavern",
     u"A keeper family lives in the tavern and runs it, stocking horilka, mead and beer bought at the "
     u"market stalls. Adult citizens with spare money come to drink; what they pay goes to the keeper "
     u"family, not to the treasury.",
     u"У корчмі живе й господарює родина корчмаря, що закуповує горілку, медовуху та пиво на ринкових "
     u"ятках. Дорослі містяни з вільними грошима приходять випити; їхні гроші отримує родина корчмаря, а "
     u"не скарбниця."},
    {"building_granary",
     u"The granary is the town's food store. Give it a list of resources with a target amount for each; "
     u"its workers fetch them whenever one falls below a quarter of its target, and when there is nothing "
     u"to fetch they carry food on to the market stalls nearby.\nHouseholds never buy at the granary "
     u"itself.",
     u"Комора — продовольчий склад міста. Задайте їй список ресурсів із бажаною кількістю кожного; "
     u"працівники підвозять ресурс, щойно його запас падає нижче чверті від бажаного, а коли підвозити "
     u"нічого, несуть харчі на ринкові ятки поблизу.\nРодини ніколи не купують у самій коморі."},
    {"building_lime_kiln",
     u"The lime kiln burns limestone with charcoal into quicklime, the input of the limeworks. Laborers "
     u"bring charcoal and limestone in six alternating layers; the full charge burns for a while and "
     u"leaves about 10000 units of quicklime.\nThe kiln has no workers of its own.",
     u"Вапнярка випалює вапняк на деревному вугіллі, отримуючи негашене вапно — сировину для вапняного "
     u"заводу. Чорноробочі закладають вугілля та вапняк шістьма шарами по черзі; повний заклад горить "
     u"певний час і дає близько 10000 одиниць негашеного вапна.\nВласних працівників вапнярка не має."},
    {"building_tailor",
     u"The tailor sews clothes from textile and warm clothes from broadcloth and sheepskin. Citizens need "
     u"clothes all year round and warm clothes for the cold season.",
     u"Кравецька майстерня шиє одяг з полотна, а теплий одяг — із сукна та овчини. Містянам потрібен одяг "
     u"цілий рік, а теплий одяг — на холодну пору."},
    {"building_fulling_mill",
     u"Fulling mill produces broadcloth from wool in a process called fulling. It is a ship mill floating "
     u"at a river bank, whose water wheel drives the fulling hammers, so it needs a straight bank with "
     u"enough water and current.\nThe mill does not work in winter.",
     u"Сукновальня виробляє сукно з вовни шляхом валяння. Це плавучий млин біля берега річки, водяне "
     u"колесо якого рухає валяльні молоти, тож йому потрібен рівний берег з достатньою глибиною та "
     u"течією.\nВзимку сукновальня не працює."},
    {"building_cowshed",
     u"The cowshed keeps the town's cattle: cows, bulls and oxen. Workers lead the herd to pasture or a "
     u"fallow field from March to September, milk the cows and fetch hay and water; calves are born while "
     u"the herd is below the livestock limit.\nBuy cattle from drovers or drag animals from another "
     u"cowshed.",
     u"Корівник утримує велику рогату худобу міста: корів, биків і волів. Працівники виганяють стадо на "
     u"пасовище чи парове поле з березня по вересень, доять корів і підвозять сіно та воду; телята "
     u"народжуються, поки стадо менше за ліміт худоби.\nКупуйте худобу в гуртовщиків або перетягуйте "
     u"тварин з іншого корівника."},
    {"building_sheep_farm",
     u"The sheep farm keeps ewes and rams for wool, milk and mutton. Like the cowshed, it grazes the flock "
     u"from March to September, feeds it hay and water in the shed and breeds lambs up to the livestock "
     u"limit.",
     u"Вівчарня утримує вівці та баранів на вовну, молоко й баранину. Як і корівник, вона випасає отару з "
     u"березня по вересень, годує її сіном і напуває в кошарі та розводить ягнят у межах ліміту худоби."},
    {"building_hay_barrack",
     u"The hay barrack stores up to 1000 units of hay. Laborers fill it from the hay dryers, and cowsheds, "
     u"sheep farms and other buildings fetch their hay here.",
     u"Оборіг зберігає до 1000 одиниць сіна. Чорноробочі наповнюють його із сушарень, а корівники, "
     u"вівчарні та інші будівлі беруть сіно звідси."},
    {"building_hay_barrack_big",
     u"The big hay barrack stores up to 7000 units of hay in five stacks. Laborers fill it from the hay "
     u"dryers, and animal buildings fetch their hay here.",
     u"Великий оборіг зберігає до 7000 одиниць сіна у п'яти стогах. Чорноробочі наповнюють його із "
     u"сушарень, а тваринницькі будівлі беруть сіно звідси."},
    {"building_stable",
     u"The stable keeps the town's horses, feeds and waters them and breeds foals. A horse of at least 2 "
     u"years can be prepared as a draft horse, which uses 4 horseshoes and 1 horse tack from the stable's "
     u"stock.\nBuy horses from horse traders or drag them from another stable.",
     u"Стайня утримує коней міста, годує й напуває їх та розводить лошат. Коня віком від 2 років можна "
     u"підготувати як робочого, на що йде 4 підкови та 1 збруя із запасів стайні.\nКупуйте коней у "
     u"торговців або перетягуйте їх з іншої стайні."},
    {"building_tannery",
     u"To produce leather, you'll need to expose raw hides to a 6-month long tanning process. Choose the "
     u"amount of hides to be processed in one batch and number of batches. Every batch should be "
     u"maintained by one worker throughout the whole period. If no maintenance done for too long, the "
     u"batch can be spoiled.\nTo start the batch, your workers will gather required tree bark, lime, salt "
     u"and water (in proportions: 10, 0.4, 0.3, 10).\nIt is recommended to build tanneries near water for "
     u"easy access to unlimited water from the platform.",
     u"Щоб отримати шкіру, сирі шкури треба піддати дубленню тривалістю 6 місяців. Оберіть кількість шкур "
     u"в одній партії та кількість партій. Кожну партію впродовж усього терміну має доглядати один "
     u"працівник. Якщо партію надто довго не доглядати, вона може зіпсуватися.\nЩоб розпочати партію, "
     u"працівники зберуть потрібні кору, вапно, сіль і воду (у пропорціях 10, 0,4, 0,3, 10).\nЧинбарні "
     u"радимо будувати біля води, щоб мати легкий доступ до необмеженої води з помосту."},
    {"building_wagon_shed",
     u"The wagon shed keeps up to 3 horse wagons. Its drivers bring materials to construction projects, "
     u"carry the resource moves you order and make regular deliveries to buildings supplied by wagon; each "
     u"switch is in the shed's panel.\nA wagon works only with a draft horse harnessed and its horseshoes "
     u"and tack in order.",
     u"Возівня тримає до 3 кінних возів. Її візники возять матеріали на будови, виконують замовлені вами "
     u"перевезення ресурсів і регулярно доставляють вантажі будівлям, що постачаються возами; кожен вид "
     u"робіт вмикається в панелі возівні.\nВіз працює лише із запряженим робочим конем і справними "
     u"підковами та збруєю."},
    {"building_cart_shed",
     u"The cart shed is a depot of five carts reserved for its own drivers. They supply construction, make "
     u"regular deliveries and carry special deliveries; each kind is switched on or off in the shed's "
     u"panel.",
     u"Повітка для возиків — осередок п'яти возиків, призначених лише для власних візників. Вони "
     u"постачають будівництво, виконують регулярні та спеціальні доставки; кожен вид доставок вмикається "
     u"чи вимикається в панелі повітки."},
    {"building_cart_parking",
     u"A cart parking holds up to 4 carts. A citizen who pulls a cart carries a full load instead of an "
     u"armful, so parkings near busy buildings speed up every delivery.",
     u"Стоянка возиків вміщує до 4 возиків. Містянин із возиком перевозить повний вантаж замість оберемка, "
     u"тож стоянки біля жвавих будівель пришвидшують усі перевезення."},
    {"building_carpenter",
     u"The carpentry builds the carts, wagons and ploughs that other buildings order, fetching the draft "
     u"animals a wagon or plough needs, and repairs the land vehicles that wear out.\nOrder a vehicle from "
     u"the panel of the building that needs it.",
     u"Столярня виготовляє возики, вози та плуги, які замовляють інші будівлі, приводить для возів і "
     u"плугів потрібних тяглових тварин і ремонтує зношений наземний транспорт.\nЗамовляйте транспорт у "
     u"панелі будівлі, якій він потрібен."},
    {"building_smithy", u"For production of nails, horseshoes or metal parts the smithy requires iron and charcoal.",
     u"Для виготовлення цвяхів, підків чи металевих деталей кузні потрібні залізо та деревне вугілля."},
    {"building_trading_post",
     u"The trading post trades with other towns by land. Give it an export list of up to eight resources "
     u"with a target stock each; its workers fill that stock, and when a trader's wagon arrives they load "
     u"the exports and unload the goods you bought.",
     u"Торгова факторія торгує з іншими містами суходолом. Задайте їй список експорту до восьми ресурсів "
     u"із бажаним запасом кожного; працівники наповнюють цей запас, а коли прибуває віз торговця, "
     u"вантажать експорт і розвантажують куплені вами товари."},
    {"building_trading_dock",
     u"The trading dock is the river trading post: trading boats of river towns moor at its pier, where "
     u"its workers load and unload them. It stands on the shore at water level and must be reachable by "
     u"boat from the river.",
     u"Торгова пристань — річкова торгова факторія: торгові човни річкових міст причалюють до її помосту, "
     u"де працівники їх вантажать і розвантажують. Вона стоїть на березі біля води, і до неї мають "
     u"діставатися човни з річки."},
    {"building_shop",
     u"Households buy food, firewood, clothes, shoes and drinks at the market stall. Choose up to four "
     u"goods, one per sale slot; the stall keeps 100 units of each, its worker fetches goods that run low, "
     u"and the money goes to the town treasury.",
     u"На ринковій ятці родини купують їжу, дрова, одяг, взуття та напої. Оберіть до чотирьох товарів, по "
     u"одному на кожне місце; ятка тримає по 100 одиниць кожного, продавець підносить товари, яких бракує, "
     u"а гроші йдуть до міської скарбниці."},
    {"building_forestry",
     u"The forestry is the town's only source of wood, logs, firewood and bark. Woodcutters fell trees in "
     u"pairs and carry the log home, where it becomes wood, firewood or bark.\nThe same workers clear "
     u"trees marked for removal and plant the seedlings of reforestation areas.",
     u"Лісництво — єдине джерело деревини, колод, дров і кори в місті. Лісоруби валять дерева удвох і "
     u"несуть колоду додому, де з неї роблять деревину, дрова чи кору.\nЦі ж працівники розчищають "
     u"позначені дерева та висаджують саджанці на ділянках заліснення."},
    {"building_charcoal_pile",
     u"The charcoal pile burns firewood into charcoal, the fuel of the smithy, the smeltery, the lime kiln "
     u"and the brickworks. It has no workers: laborers bring 10000 firewood, the pile is covered with clay "
     u"and burns into 8000 to 8999 charcoal.",
     u"Вуглярня випалює дрова на деревне вугілля — паливо для кузні, плавильні, вапнярки та цегельні. "
     u"Працівників вона не має: чорноробочі приносять 10000 дров, купу вкривають глиною, і вона вигорає на "
     u"8000-8999 одиниць вугілля."},
    {"building_pigsty",
     u"The pigsty keeps pigs in a fenced pen. Workers bring water and feed; pigs breed in litters while a "
     u"boar and a sow live there and the herd is within the livestock limit. Pigs die when feed or water "
     u"runs out.",
     u"Свинарник утримує свиней у загороді. Працівники приносять воду й корм; свині плодяться, поки в "
     u"загороді є кнур і свиноматка, а стадо не перевищує ліміту худоби. Без корму чи води свині гинуть."},
    {"building_chapel",
     u"Allows citizens to fulfill their religious needs. Building at least one chapel is required to grow "
     u"population beyond 100 citizens.",
     u"Надає містянам можливість задовольняти свої релігійні потреби. Потрібно мати в місті щонайменше "
     u"одну каплицю, щоби нарощувати населення понад 100 людей."},
    {"building_church",
     u"Allows citizens to fulfill their religious needs. Building at least one church is required to grow "
     u"population beyond 300 citizens.\nA priest with his family will move in as soon as the construction "
     u"is completed.",
     u"Надає містянам можливість задовольняти свої релігійні потреби. Потрібно мати в місті щонайменше "
     u"одну церкву, щоби нарощувати населення понад 300 людей.\nЩойно будівництво завершиться, до церкви "
     u"переселиться священник зі своєю родиною."},
    {"building_saltworks",
     u"You will need two horses or two oxen to power the brine pumping process. Drag and drop an animal "
     u"from a cowshed or a stable to relocate it to saltworks. You can't mix horses with oxen.",
     u"Для викачування розсолу потрібні два коні або два воли. Перетягніть тварину з корівника чи стайні, "
     u"щоб переселити її до солеварні. Коней і волів змішувати не можна."},
    {"building_smeltery",
     u"The smeltery makes iron from iron ore and charcoal in a furnace whose bellows are driven by a water "
     u"wheel. It stands on a river bank with a dam that blocks boats on the river.\nFive units of ore give "
     u"one unit of iron.",
     u"Плавильня виплавляє залізо з руди на деревному вугіллі в печі, міхи якої рухає водяне колесо. Вона "
     u"стоїть на березі річки з греблею, що перекриває річку для човнів.\nЗ п'яти одиниць руди виходить "
     u"одна одиниця заліза."},
    {"building_construction_office",
     u"Build construction offices in other parts of the town to hire additional builders locally and speed "
     u"up construction projects.",
     u"Будуйте будівельні контори в інших частинах міста, щоб наймати додаткових будівельників на місці та "
     u"пришвидшувати будівництво."},
    {"building_fishery",
     u"The fishing dock holds up to 3 fishing boats. Its workers row them to the fishing spots and bring "
     u"the catch home as fish; when you allow it, they also dry fish, which keeps longer.\nOrder boats "
     u"from the boatyard for empty slots. Fishing stops in winter.",
     u"Рибальська пристань тримає до 3 рибальських човнів. Працівники веслують ними до рибних місць і "
     u"привозять улов; якщо ви дозволите, вони також сушать рибу.\nЗамовляйте човни для порожніх місць у "
     u"човнярні. Взимку рибалки не виходять на лов."},
    {"building_boatyard",
     u"The boatyard builds fishing boats and small trading boats to order, from 2000 wood each, and sails "
     u"them to the buildings that ordered them. Its workers also fetch and repair worn boats of its water.",
     u"Човнярня будує на замовлення рибальські та невеликі торгові човни, по 2000 деревини на кожен, і "
     u"переправляє їх до будівель, що їх замовили. Її працівники також забирають і лагодять зношені човни "
     u"на своїй воді."},
};

} // namespace

// Compares whole names, so "building_hay_barrack" does not pick up the row of
// "building_hay_barrack_big", and "building_hata-fenceless" finds nothing although "building_hata"
// has a row. The name must be a valid terminated string, because strcmp() reads it without a null
// check. The result points into the constant table, so it stays valid for the whole run and must
// not be deleted by the caller.
const catalogueHelpText* findCatalogueHelpText(const char* kind)
{
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle after the return. The contents are compared with strcmp() because equal
    // literals in different source files need not share an address. The first match wins, so a
    // second row for the same kind would have no effect; apart from that the row order is free. A
    // plain scan is enough, since the lookup runs once per kind while the catalogue is built and
    // not while texts are shown.
    for (const catalogueHelpText& text : kHelpTexts)
        if (std::strcmp(text.m_szKind, kind) == 0) return &text;
    // Null is an ordinary answer and not an error: "building_gazebo", for example, has a title and
    // a description but no row here. Callers must test for it before reading the texts; the
    // catalogue then leaves the help of that kind empty in both languages.
    return nullptr;
}
