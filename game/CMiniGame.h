// CMiniGame: the base of every game mode (the main menu, the world, Luna's home, the
// battles and each mini-game) and of the scene layers some mini-games keep. A mode
// owns its scene objects in five lists and its frame-time record; the mini-game
// manager loads, activates, updates, draws, commits, deactivates and unloads it
// through the virtual operations below. Modes never call each other: they leave
// through the game logic (CGameLogic::SwitchMode and ExitMode).
//
// CPrimaryGame is the mode in which the heroine lives and talks (the world and her
// home), with the operations conversations, trading, saving and the switch fade call.
//
// Main thread only; while a mode loads, the loading-screen thread draws but does not
// touch the lists.
#pragma once
#include <cstdint>
#include <string>

#include "game/CFrameTime.h"
#include "game/ModeObjectLists.h"

class CObj;
class CModelInstance;
class CCompositeGirl;
class CLightPair;
class CSceneLights;
class CFrustum;
struct QMatrix;

// What the mode lists read of a scene object: its name, its instance name and
// whether it is drawn at all.
struct SObjReader {
  static const char* GetName(const CObj* object);
  static const char* GetInstanceName(const CObj* object);
  // True when the object has no property set, or its "render" property reads true.
  static bool IsRendered(const CObj* object);
};

using CObjList = CObjectList<CObj>;

class CMiniGame {
 public:
  using ObjectLists = CModeObjectLists<CObj, SObjReader>;
  using Predicate = ObjectLists::Predicate;

  // Loads nothing: a new mode is not loaded. The mode flag starts at 1.
  CMiniGame();
  // Queues every object of the scene on the smart renderer.
  virtual void SubmitAllObjects();
  // Queues the render-list objects that pass IsObjectInView; with a null camera
  // matrix the whole render list.
  virtual void SubmitVisibleObjects(const QMatrix* camera, float viewAngle, const CFrustum* frustum);
  // Frees the list nodes, never the objects.
  virtual ~CMiniGame();
  CMiniGame(const CMiniGame&) = delete;
  CMiniGame& operator=(const CMiniGame&) = delete;

  // Runs under the mode's loading screen; sets the loaded flag to its own success.
  virtual bool Load() = 0;
  // Clears the loaded flag.
  virtual void Unload() = 0;
  // True when the mode accepts becoming current.
  virtual bool Activate() = 0;
  virtual void Deactivate() = 0;
  // Once a frame while current and not covered by the switch fade; starts with
  // dt = GetFrameTime() and time += dt on m_FrameTime.
  virtual void Update() = 0;
  virtual void Render() = 0;
  virtual bool IsLoaded() const { return m_bLoaded; }

  // The scene-object services; objects handed in or out take effect at CommitObjects.
  virtual CObj* FindObject(Predicate predicate) { return m_Objects.Find(predicate); }
  virtual CObj* FindObjectByName(const char* name) { return m_Objects.FindByName(name); }
  virtual CObj* FindObjectByInstanceName(const char* name) { return m_Objects.FindByInstanceName(name); }
  virtual void CollectObjects(CObjList& out, Predicate predicate) { m_Objects.Collect(out, predicate); }
  virtual void CollectObjectsByName(CObjList& out, const char* name) {
    m_Objects.CollectByName(out, name);
  }
  virtual void AddObject(CObj* object) { m_Objects.Add(object); }
  virtual void RemoveObjectByName(const char* name, bool all) { m_Objects.RemoveByName(name, all); }
  virtual void RemoveObject(CObj* object) { m_Objects.Remove(object); }
  // The matrix (and for animated objects the light pair) the render-list objects are
  // drawn with; neither is copied, so both must outlive the frame's drawing.
  virtual void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  // Lights the static objects of the render list (ApplyLightsToObjectList).
  virtual void ApplyLights(const CLightPair& lights, CSceneLights* sceneLights);
  virtual void CommitObjects() { m_Objects.Commit(); }
  virtual void RemoveAllObjects() { m_Objects.RemoveAll(); }
  // The heroine's model instance in the world and her home; null elsewhere.
  virtual CModelInstance* GetPlayerModel() { return nullptr; }
  // The mode's value stored in the save slot beside its name (0 here).
  virtual int GetSaveState() { return 0; }
  // Sets up the mode's action button; nothing here.
  virtual void InitActionButton() {}

  const ObjectLists& GetObjectLists() const { return m_Objects; }

  // Leaves the mode for the one it returns to: CGameLogic::ExitMode(name, reason).
  // The game logic refuses while a switch fades (the first frames of this mode's
  // own fade-in among them); the leave then stands, and each frame the manager asks
  // again in place of the mode's update, until it goes.
  void LeaveMode(const char* name, int reason);
  // The same leave for a mode that names where it goes: CGameLogic::SwitchMode(from,
  // to), asked again each frame until the game logic takes it.
  void LeaveModeTo(const char* from, const char* to);
  // True from LeaveMode or LeaveModeTo until the mode is activated again.
  bool IsLeaving() const { return m_bLeaving; }
  // A standing leave asked once more (the manager's frame); true once it has gone.
  bool AskLeaveAgain();
  // Forgets a leave, gone or standing (the manager, as it activates the mode).
  void ForgetLeave();

  CFrameTime m_FrameTime;
  bool m_bLoaded = false;
  bool m_bShowGUI = true;   // the mode draws its on-screen controls
  uint8_t m_bModeFlag = 1;  // free for the mode's own use

 protected:
  ObjectLists m_Objects;

 private:
  bool m_bLeaving = false;
  bool m_bLeaveStands = false;
  std::string m_strLeaveName;
  std::string m_strLeaveTo;  // empty: a leave by ExitMode
  int m_iLeaveReason = 0;
};

class CPrimaryGame : public CMiniGame {
 public:
  // Called by the save executor after the slots were reloaded.
  virtual void OpenSaveMenu() = 0;
  virtual void StartChat(const char* npcName) = 0;
  virtual void ShakeCamera(float seconds) = 0;
  virtual CCompositeGirl* GetHeroine() = 0;
  // With a name: trading with that villager; without: the heroine's own inventory.
  virtual void OpenInventory(const char* npcName) = 0;
  // Volume 0..1 of the sounds of the mode's trigger dummies.
  virtual void SetSoundVolume(float factor) = 0;
};

// The visibility test. With a frustum: the object's bounding sphere, moved to its
// position and grown by 1.15, against the frustum. Without one: the direction from
// the camera (translation row of the camera matrix) to the object within half the
// view angle (radians) of the camera's forward axis (its second row).
bool IsObjectInView(CObj* object, const QMatrix* camera, float viewAngle, const CFrustum* frustum);
// Queues the objects of the list that are in view on the smart renderer; with a
// null camera matrix every object.
void SubmitVisibleObjectList(const CObjList& list, const QMatrix* camera, float viewAngle, const CFrustum* frustum);
// For each static object of the list: the light pair, filled from the object's
// "light" properties when a scene light set is given, its colours scaled by the
// object's colour / 128, handed to CStaticObj::SetLights with the ambient 128.
void ApplyLightsToObjectList(const CLightPair& lights, const CObjList& list, CSceneLights* sceneLights);
// The view-projection matrix to every object of the list (and the light pair to the
// animated ones), chosen by the object's is-static flag, then its
// OnViewProjectionSet hook.
void SetObjectListViewProjection(const CObjList& list, const QMatrix* viewProjection, CLightPair* lights);

// "Exit-MainMenu" when the mode that started the current mini-game is the main menu
// (any letter case), else "Exit-Wendamor": the exit screen of the mini-games' pauses.
const char* GetExitScreenName();
