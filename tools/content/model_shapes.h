#pragma once
// Placeholder shapes for every model file the game loads, by family. Each
// returns a complete model description; the writer step names and saves it.

#include "assets/model_file.h"
#include "tools/content_kit/construction_costs.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

// Buildings the player places: body, points, walls, doors and outline.
bool isBuildingBody(std::string_view name);
modelFile buildingModel(std::string_view name);
// Construction-stage model of a building (".build").
modelFile constructionModel(std::string_view name, const BuildPlan& plan);
// The kind's generic stages stretched over its own rectangle, with the
// material stacks (Wood, Nail, Thatch, Clay, Stone) at the kind's places.
modelFile fittedConstruction(std::string_view name, float minX, float minZ, float maxX, float maxZ,
                             const fileVec3 (&stacks)[5]);
// Floor and snow-block triangles (three points each) of a point file.
std::vector<fileVec3> pointFileTriangles(std::string_view name);

// Fences whose sections are drawn post by post; 0 when the name is no such fence.
bool isSectionFence(std::string_view name);
modelFile fenceModel(std::string_view name);

// Models drawn by their first n stages; 0 when the name has no layers.
int layerCountFor(std::string_view name);
modelFile layeredModel(std::string_view name, int layers);
// The carpentry's vehicles in progress, eight stages in the order of the work.
bool isVehicleInProgress(std::string_view name);
modelFile vehicleInProgressModel(std::string_view name);
// The carts' and wagons' wheel sets: the vehicle step writes them, the
// placeholder step leaves them out.
bool isWheelSet(std::string_view name);
// The six material stacks of construction sites, one piece per stage.
bool isMaterialStack(std::string_view name);
modelFile materialStack(std::string_view name, int pieces);

// Goods in a citizen's hands ("carry_..."), centred on the hand.
modelFile carriedGoods(std::string_view name);

// Skinned models: citizens, tools, animals and the code-posed figures.
bool isFigure(std::string_view name);
modelFile figureModel(std::string_view name);
// Citizen bodies, hats, braid and tools on the citizen skeleton.
modelFile citizenModel(std::string_view name);

bool isTree(std::string_view name);
modelFile treeModel(std::string_view name);
// "T_base" texture name (without ending) of a tree model.
std::string treeBaseTexture(std::string_view treeModel);

// Grass, meadow flowers, reeds, burdock, lilies and underwater weeds.
bool isGroundCoverPlant(std::string_view name);
modelFile groundCoverPlantModel(std::string_view name);

// The well's parts on their pivots and the thatchery's shed and stages.
bool isProductionModel(std::string_view name);
modelFile productionModel(std::string_view name);
// The clay pit, the deposits and the stone mining camp with its piles.
bool isMiningModel(std::string_view name);
modelFile miningModel(std::string_view name);

// The charcoal pile's ground and heaps, the lime kiln's tower and layers.
bool isBurnWorksModel(std::string_view name);
modelFile burnWorksModel(std::string_view name);

// The saltworks' brine house, boiling hall and treadwheel; the limeworks' shed.
bool isSaltworksModel(std::string_view name);
modelFile saltworksModel(std::string_view name);
// The trading post's storehouse and the trading dock's pier.
bool isTradeModel(std::string_view name);
modelFile tradeModel(std::string_view name);
// The cowshed, the sheep farm, the hay dryer and the hay barracks.
bool isHayAndHerdModel(std::string_view name);
// The orchard's and hopyard's huts, the hop plant and its stakes.
bool isYardKindModel(std::string_view name);
modelFile yardKindModel(std::string_view name);
// The grain farm's barn and its site.
bool isGrainFarmModel(std::string_view name);
modelFile grainFarmModel(std::string_view name);
// The field crops and the garden beds' plants, textured in one shared layout.
bool isCropPlantModel(std::string_view name);
modelFile cropPlantModel(std::string_view name);
// The stable and the wagon shed.
bool isHorseModel(std::string_view name);
modelFile horseModel(std::string_view name);
modelFile hayAndHerdModel(std::string_view name);
bool hayAndHerdPointFile(std::string_view name, std::vector<fileVec3>& triangles);
// The pigsty, the chicken coop and the slaughterhouse (pen_models.cpp).
bool isPenModel(std::string_view name);
modelFile penModel(std::string_view name);

// The windmill, the fulling mill and the smeltery with their parts and floors.
bool isMillModel(std::string_view name);
modelFile millModel(std::string_view name);
bool millPointFile(std::string_view name, std::vector<fileVec3>& triangles);
// The fishing dock, the boatyard and the boat in progress on its slip.
bool isFishingModel(std::string_view name);
modelFile fishingModel(std::string_view name);
bool fishingPointFile(std::string_view name, std::vector<fileVec3>& triangles);

// Town buildings, their ornaments and the level props the town's classes name.
// The workshops and the smithy (workshop_models.cpp), their floors included.
bool isWorkshopModel(std::string_view name);
modelFile workshopModel(std::string_view name);
bool workshopPointFile(std::string_view name, std::vector<fileVec3>& triangles);

bool isTownModel(std::string_view name);
modelFile townModel(std::string_view name);
// Floor and snow-block triangles of a town building; false for other names.
bool townPointFile(std::string_view name, std::vector<fileVec3>& triangles);

// Everything else: props, parts, goods, plants, vehicles, markers.
modelFile propModel(std::string_view name);

// A stable small number from a name, to vary colours and sizes.
std::uint32_t nameHash(std::string_view name);

} // namespace content
