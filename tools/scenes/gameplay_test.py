"""The gameplay tests' small scene (tests/gameplay/data/scenes/gameplay_test.json) and their empty menu
(tests/gameplay/data/scenes/menu.json): a GameManager and the panel components with every field the tests
read, wired through the same `game_manager_components` as the real scene, over bare objects that carry only
the components the scripts look for. The tests find these objects by the paths below, so the layout stays as it is: two test
car templates, one level template copied for every level of the tests' level catalogue."""

import json
import os

from . import gameplay
from .scenelib import REPO, comp, obj, settings_switches

DATA = "tests/gameplay/data"
STAR_TWEEN = {"id": "star", "property": "Scale", "to": [1.2, 1.2, 1.2], "duration": 0.2}


def level_count():
    with open(os.path.join(REPO, DATA, "levels", "catalogue.json"), encoding="utf-8") as f:
        return len(json.load(f)["levels"])


def bare(name, *classes, active=None, pos=None, rot=None, children=None, tag=None):
    """An object with default-configured components of the given classes."""
    return obj(name, [comp(c) for c in classes], children=children, pos=pos, rot=rot, active=active, tag=tag)


def markers(name, z0, count):
    kids = [obj("M%d" % i, pos=(0, 0, z0 + i)) for i in range(count)]
    return obj(name, children=kids), kids


def layout(name, slots):
    """A driving layout: the slots in GameManager's order (a wheel where steering has one)."""
    kids = [bare(slot, "SteeringWheelController" if slot == "Wheel" else "ButtonController") for slot in slots]
    return obj(name, children=kids, active=False), kids


def tiles(prefix):
    return [obj("%s%d" % (prefix, k), active=False) for k in range(2)]


def canvas(parts):
    arrows = ("Gas", "Brake", "Right", "Left", "Handbrake", "GradualGas")
    steering = ("Gas", "Brake", "Wheel", "Handbrake", "GradualGas")
    for field, name, slots in (("arrowsLeft", "ArrowsLeft", arrows), ("arrowsRight", "ArrowsRight", arrows),
                               ("steeringLeft", "SteeringLeft", steering), ("steeringRight", "SteeringRight", steering)):
        parts[field], parts[field + "Items"] = layout(name, slots)
    parts["stars"] = [obj("Star%d" % k, [comp("Image"), comp("TweenComponent", tweens=[STAR_TWEEN])])
                      for k in range(5)]
    parts["crossPromoAdsOnRateUs"] = tiles("RateTile")
    parts["levelCompleteCrossPromoAds"] = tiles("CompleteTile")
    parts["pausePanelBannerAds"] = tiles("PauseTile")
    parts["levelFailedBannerAds"] = tiles("FailTile")
    parts["innerPanelOnLevelComplete"] = obj("InnerPanel")
    parts.update(maximumSteerAngle=bare("MaxSteer", "InputField"), steerAngleSensitivity=bare("Sensitivity", "InputField"),
                 customizeMessage=bare("Message", "Text"))
    switches = settings_switches("GameManager", 0, 0, 0, 0, 100)
    parts.update(switches.indicators)
    labels = (("levelNumberText", "LevelNumber"), ("levelRewardText", "LevelReward"),
              ("totalCashOnLevelComplete", "TotalCash"), ("newLevelRewardText", "NewLevelReward"),
              ("totalCashTextOnDoubleRewardPanel", "TotalCashDouble"), ("levelFailedTotalCoinsText", "FailedCoins"))
    for field, name in labels:
        parts[field] = bare(name, "Text")
    parts.update(
        rigControls=obj("RigControls"),
        rateUsPanel=obj("RateUsPanel", children=parts["stars"] + parts["crossPromoAdsOnRateUs"], active=False),
        adsLoadingScreen=obj("AdsLoadingScreen", active=False),
        levelCompletePanel=obj("LevelCompletePanel", active=False,
                               children=[parts["innerPanelOnLevelComplete"]] + parts["levelCompleteCrossPromoAds"]),
        doubleRewardPanel=obj("DoubleRewardPanel", active=False),
        pausePanel=obj("PausePanel", children=parts["pausePanelBannerAds"], active=False),
        levelFailedPanel=obj("LevelFailedPanel", children=parts["levelFailedBannerAds"], active=False),
        customizePanel=obj("CustomizePanel", active=False, children=[
            parts["maximumSteerAngle"], parts["steerAngleSensitivity"], parts["customizeMessage"]]),
        checkPointSavedPanel=obj("CheckPointSavedPanel", active=False),
        reviveButton=obj("ReviveButton"))
    return obj("Canvas", [comp("TouchControls")], children=[
        parts["arrowsLeft"], parts["arrowsRight"], parts["steeringLeft"], parts["steeringRight"], parts["rigControls"],
        parts["rateUsPanel"], parts["adsLoadingScreen"], parts["levelCompletePanel"], parts["doubleRewardPanel"],
        parts["pausePanel"], parts["levelFailedPanel"], parts["customizePanel"],
        obj("Settings", children=list(switches)),
        parts["checkPointSavedPanel"], parts["reviveButton"],
        obj("Labels", children=[parts[f] for f, _ in labels]),
    ])


def build():
    count = level_count()
    parts = {}
    manager = obj("GameManager")
    final, parts["finalPointPositions"] = markers("FinalMarkers", 100, count)
    movable, parts["movableObjectsPositions"] = markers("MovableMarkers", 200, count)
    shows = [obj("Show%d" % i, active=False) for i in range(2)]
    sounds = [bare(name, "AudioSource") for name in ("Click", "Yay", "Clapping", "CheckPoint", "Coin")]
    rig = bare("RigCamera", "VehicleCamera", "AudioListener", tag="RigCamera")
    parts.update(
        vehiclesFromGarage=["template:test/car0", "template:test/car1"],
        instantiatedLevel=["template:test/level"] * count,
        carsInHeliShow=shows,
        carSpawnPosition=obj("CarSpawn", pos=(0, 1, 0), rot=(0, 90, 0)),
        levelSpawnPosition=obj("LevelSpawn", pos=(0, 0, 0)),
        rigCamera=rig, myAudioListener=rig,
        objectsBeforeHeliShow=obj("ObjectsBeforeHeliShow", active=False),
        level1HeliCopter=obj("Helicopter", active=False),
        finalPoint=obj("FinalPoint"),
        movableObjects=obj("MovableObjects", active=False),
        checkPointPositionSaver=obj("CheckPointSaver", pos=(10, 0, 10), rot=(0, 45, 0)),
        fakeCars=[obj("FakeCar", active=False)],
        CarToPlay=[obj("AnimatedCar", [comp("RigidBody", isKinematic=True, useGravity=False), comp("TweenComponent")])],
        charactersOnLevelCompletePlatform=[bare("Character%d" % i, "Animator") for i in range(2)],
        confettiFountains=[bare("Confetti%d" % i, "ParticleSystem") for i in range(2)],
        levelCompleteCube=obj("LevelCompleteCube"),
        levelCompleteCamera=obj("LevelCompleteCamera", active=False),
        startObjects=[bare("StartObject", "MeshRenderer")],
        storePageAddress="https://example.com/skyway-stunts",
    )
    for field, o in zip(("buttonClickSound", "yaySound", "clappingSound", "checkPointReachedSound", "coinPickupSound"),
                        sounds):
        parts[field] = o
    parts["canvas"] = canvas(parts)
    # Left at their defaults: what the controller sets itself, the settings panel (the tests' pause checks
    # use the pause panel) and the sky and island materials (no renderer runs).
    defaults = tuple(gameplay.RUN_STATE) + ("settingsPanel", "skyBoxes", "allMaterials", "steerAngleMin",
                                            "steerAngleMax", "sensitivityMin", "sensitivityMax")
    manager.set_components(gameplay.game_manager_components(parts, optional=defaults))
    return {"name": "gameplay_test", "objects": [
        manager, parts["carSpawnPosition"], parts["levelSpawnPosition"], rig, parts["objectsBeforeHeliShow"],
        obj("HeliShowCars", children=shows), parts["level1HeliCopter"], parts["finalPoint"], final,
        parts["movableObjects"], movable, parts["checkPointPositionSaver"]] + parts["fakeCars"] + parts["CarToPlay"]
        + parts["charactersOnLevelCompletePlatform"] + parts["confettiFountains"] + [
        parts["levelCompleteCube"], parts["levelCompleteCamera"]] + parts["startObjects"] + [
        parts["canvas"], obj("Sounds", children=sounds)]}


def write_all(write):
    """`write(repo-relative path, value)` for each file."""
    write(DATA + "/scenes/gameplay_test.json", build())
    write(DATA + "/scenes/menu.json", {"name": "menu", "objects": []})
