// Scene files: every kind of bad input gets its own message with file and JSON pointer, and
// a scene with any problem creates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/scene/project_loader.h"
#include "engine/scene/scene_loader.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A small asset type for the loader to fill: path is the one relative to the content folder, text
// the file's first line.
struct Note {
  std::string path;
  std::string text;
};

// The order matters: the names in EnumNames below are matched to these values by position.
enum class Mood { Calm, Alert, Hunting };

}  // namespace

// The kind ties this C++ type to the loader registered under "note", and it is also the key a
// scene writes, as in {"note": "notes/hello.txt"}.
template <>
struct engine::AssetTraits<Note> {
  static constexpr std::string_view kKind = "note";
};
template <>
struct engine::EnumNames<Mood> {
  // Index 2 is "Hunting" because Mood::Hunting is 2. A new mood needs its name at the same
  // position and a larger array size.
  static constexpr std::array<std::string_view, 3> names{"Calm", "Alert", "Hunting"};
};

namespace {

// The receiving end of references and event lists. Its operations leave traces in plain fields, so
// a test can tell which ones ran and with what argument.
class Target : public Component {
  GAME_COMPONENT(LoaderTarget)

 public:
  int hits = 0;
  int last_amount = 0;
  static void describe(TypeInfo<Target>& t) {
    t.field("hits", &Target::hits);
    t.op("Hit", &Target::Hit).op("HitBy", &Target::HitBy);
  }
  void Hit() { ++hits; }
  // The int32_t parameter is what an entry's "arg" is checked against: 5 is accepted, while "lots"
  // is refused with "takes int".
  void HitBy(int32_t amount) { last_amount = amount; }
};

// Has no fields or operations. It is there to be a component that exists on an object but is the
// wrong type for a Ref<Target>.
class Other : public Component {
  GAME_COMPONENT(LoaderOther)

 public:
  static void describe(TypeInfo<Other>&) {}
};

// Holds one field for each kind of value these tests load. The full-load test checks values that
// differ from the defaults here, so a field the loader skipped would show up.
class Probe : public Component {
  GAME_COMPONENT(LoaderProbe)

 public:
  bool flag = false;
  int32_t count = 3;
  float speed = 1.5f;
  std::string label = "none";
  Vec3 offset{0, 0, 0};
  Color tint{1, 1, 1, 1};
  Mood mood = Mood::Calm;
  LayerMask mask{};
  Ref<SceneObject> friend_object;
  Ref<Target> target;
  std::shared_ptr<Note> note;
  EventList OnEvent;
  std::vector<int32_t> numbers;

  // range() applies to the field named just before it, so count is limited to 0 to 10 and 11 is
  // refused. The text given to field() is the JSON key, which need not be the member's name:
  // friend_object is written as "friend", a word C++ reserves.
  static void describe(TypeInfo<Probe>& t) {
    t.field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .range(0, 10)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mood", &Probe::mood)
        .field("mask", &Probe::mask)
        .field("friend", &Probe::friend_object)
        .field("target", &Probe::target)
        .field("note", &Probe::note)
        .field("OnEvent", &Probe::OnEvent)
        .field("numbers", &Probe::numbers);
  }
};

// A content folder on disk that lives as long as the object: the constructor writes it and the
// destructor deletes it with everything inside.
struct TempContent {
  std::filesystem::path dir;
  TempContent() {
    // The process id keeps test processes that run side by side from writing to, or deleting, each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("loader-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "notes");
    std::filesystem::create_directories(dir / "templates");
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // anything loads it. The two templates below rely on the same.
    std::ofstream(dir / "notes" / "hello.txt") << "hello";
    // The guard is three levels deep: root (count 7), its child eyes (count 2), and lens under
    // eyes. Root's "friend" points at eyes by id, which lets the tests see whether a copy's inner
    // reference follows the copy. Tests count on these numbers and ids.
    std::ofstream(dir / "templates" / "guard.json")
        << R"({"format": 1, "objects": [{"id": "root", "name": "Guard", "components": [{"type": "LoaderProbe",
              "count": 7, "friend": {"object": "eyes"}}], "children": [{"id": "eyes", "name": "Eyes",
              "components": [{"type": "LoaderProbe", "count": 2}], "children": [{"id": "lens", "name": "Lens"}]}]}]})";
    // This template uses itself as its own template, so loading it would never end without a check
    // for the cycle.
    std::ofstream(dir / "templates" / "loop.json")
        << R"({"format": 1, "objects": [{"id": "a", "template": "loop"}]})";
  }
  ~TempContent() { std::filesystem::remove_all(dir); }
};

// The registries are shared by the whole process, while the fixture is built anew for each test,
// so the static flag lets the registration run once.
void register_test_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = TypeRegistry::instance();
  r.add<Target>();
  r.add<Other>();
  r.add<Probe>();
  // The loader of the "note" kind. It gets the full path for opening the file and the relative one
  // for messages, and reports failure with a null pointer and a text in error.
  AssetKinds::instance().add("note", [](const std::string& full, const std::string& rel, std::string& error) {
    std::ifstream in(full);
    if (!in) {
      error = "cannot read " + rel;
      return std::shared_ptr<void>();
    }
    auto n = std::make_shared<Note>();
    n->path = rel;
    std::getline(in, n->text);
    // The cast to void keeps the same ownership record, so the Note is still destroyed correctly
    // when the last pointer goes. It also gives both returns the same type, which the lambda needs
    // to have its return type deduced.
    return std::static_pointer_cast<void>(n);
  });
}

class SceneLoaderTest : public ::testing::Test {
 protected:
  // Types are registered before any scene is read, because the loader looks up component types and
  // asset kinds by name.
  SceneLoaderTest() {
    register_test_types();
    tw.set_content_dir(content.dir.string());
    tw.settings();
  }
  // Declared before tw, so the folder is there before the world is built and is removed after the
  // world is gone.
  TempContent content;
  testing_support::TestWorld tw;
};

// Wraps a list of objects in a valid file, so the first object in the text is /objects/0 in error
// pointers.
std::string scene(const std::string& objects) { return R"({"format": 1, "objects": [)" + objects + "]}"; }

}  // namespace

TEST_F(SceneLoaderTest, FieldsReferencesAssetsAndEventListsLoad) {
  const auto errors = tw.load(scene(R"(
    {"id": "t", "name": "Target", "components": [{"type": "LoaderTarget"}]},
    {"id": "p", "name": "Probe", "tag": "Usable", "layer": "NPC", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "LoaderProbe", "flag": true, "count": 4, "speed": 2, "label": "hi",
       "offset": [1, 0, 0], "tint": "#FF000080", "mood": "Hunting", "mask": ["Default", "NPC"],
       "friend": {"object": "t"}, "target": {"component": "t", "type": "LoaderTarget"},
       "note": {"note": "notes/hello.txt"}, "numbers": [1, 2, 3],
       "OnEvent": [{"target": {"component": "t", "type": "LoaderTarget"}, "op": "Hit"},
                   {"target": {"component": "t", "type": "LoaderTarget"}, "op": "HitBy", "arg": 5},
                   {"target": {"object": "t"}, "op": "SetActive", "arg": false}]}]})"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  SceneObject* p = tw.by_id("p");
  ASSERT_TRUE(p);
  Probe* probe = p->get_component<Probe>();
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->count, 4);
  EXPECT_FLOAT_EQ(probe->speed, 2);
  EXPECT_EQ(probe->label, "hi");
  // "#FF000080" is read as red, green, blue, alpha: FF gives 1, and the alpha 80 is 128, so
  // 128/255 or about 0.5.
  EXPECT_EQ(probe->tint, (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(probe->mood, Mood::Hunting);
  // Layer names become bits: "Default" is layer 0 and "NPC" layer 12, so the mask is 1 + 4096 =
  // 4097. The object's own "layer" gives the index 12, not the bit.
  EXPECT_EQ(probe->mask.bits, (1u << 0) | (1u << 12));
  EXPECT_EQ(probe->friend_object.get(), tw.by_id("t"));
  EXPECT_EQ(probe->target.get(), tw.by_id("t")->get_component<Target>());
  ASSERT_TRUE(probe->note);
  EXPECT_EQ(probe->note->text, "hello");
  EXPECT_EQ(probe->numbers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p->tag(), "Usable");
  EXPECT_EQ(p->layer(), 12);
  EXPECT_NEAR(p->transform().position().y, 2, 1e-6);
  // Rotation is given in degrees: 90 about y turns forward onto +x. The tolerance allows for
  // rounding in the trigonometry.
  EXPECT_NEAR(p->transform().forward().x, 1, 1e-5);

  // One invoke() runs the three entries: Hit makes hits 1, HitBy stores 5, and SetActive, which
  // belongs to the object and not to a component, switches the target off.
  probe->OnEvent.invoke();
  Target* t = tw.by_id("t")->get_component<Target>();
  EXPECT_EQ(t->hits, 1);
  EXPECT_EQ(t->last_amount, 5);
  EXPECT_FALSE(tw.by_id("t")->active_self());
}

// An object's name is the one given, else its id, else "Object", as a new object's in code.
TEST_F(SceneLoaderTest, AnUnnamedObjectIsNamedByItsIdOrElseObject) {
  const auto errors = tw.load(scene(R"({"id": "lamp"}, {"components": [{"type": "LoaderTarget"}]})"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  EXPECT_EQ(tw.by_id("lamp")->name(), "lamp");
  const auto& objects = tw.world().objects();
  // The second object has no id to look it up by, so it is reached by its position, which follows
  // the order in the file.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]->name(), "Object");
  EXPECT_EQ(tw.world().create_object().name(), "Object");
}

// Instance a changes just its position and b its name and count, so what they don't mention must
// come from the template.
TEST_F(SceneLoaderTest, TemplatesAreCopiedWithTheirInnerReferencesAndOverrides) {
  const auto errors = tw.load(scene(R"(
    {"id": "a", "template": "guard", "position": [5, 0, 0]},
    {"id": "b", "template": "guard", "name": "Second",
     "components": [{"type": "LoaderProbe", "count": 9}]})"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  SceneObject* a = tw.by_id("a");
  SceneObject* b = tw.by_id("b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->name(), "Second");
  EXPECT_EQ(a->get_component<Probe>()->count, 7);
  // The LoaderProbe given for b changes the one the template brought instead of replacing it:
  // count becomes 9, and the "friend" that b leaves out is still set, as checked below.
  EXPECT_EQ(b->get_component<Probe>()->count, 9);
  // The reference inside the template points at each copy's own child.
  ASSERT_EQ(a->transform().child_count(), 1);
  // Each copy has its own eyes. A reference copied as it stands would make both instances point at
  // the same object.
  EXPECT_EQ(a->get_component<Probe>()->friend_object.get(), &a->transform().child(0)->object());
  EXPECT_EQ(b->get_component<Probe>()->friend_object.get(), &b->transform().child(0)->object());
  EXPECT_NEAR(a->transform().position().x, 5, 1e-6);
  // The template itself is never found.
  EXPECT_EQ(tw->find("Guard"), a);
}

// A part is addressed from the scene as instance id, slash, part id. Plain "eyes" would not say
// which of the two guards is meant.
TEST_F(SceneLoaderTest, TheSceneWiresTheInnerPartsOfATemplateInstanceByInstanceAndPartId) {
  const auto errors = tw.load(scene(R"(
    {"id": "a", "template": "guard"},
    {"id": "b", "template": "guard"},
    {"id": "p", "name": "Probe", "components": [{"type": "LoaderProbe", "friend": {"object": "b/eyes"}}]})"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  SceneObject* b = tw.by_id("b");
  ASSERT_TRUE(b && b->transform().child_count() == 1);
  EXPECT_EQ(tw.by_id("p")->get_component<Probe>()->friend_object.get(), &b->transform().child(0)->object());

  // A part id the scene cannot resolve is treated like any dangling reference, and the message
  // gives the whole "a/ears".
  const auto bad = tw.load(scene(R"({"id": "q", "components": [{"type": "LoaderProbe", "friend": {"object": "a/ears"}}]})"));
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad.front().text().find("no object with id 'a/ears'"), std::string::npos) << bad.front().text();
}

// Keys under "parts" are the template's own ids. The lens is two levels down but is still named by
// its id alone, without the path through eyes.
TEST_F(SceneLoaderTest, ASceneChangesFieldsOfAnyPartOfATemplateInstanceByThePartsId) {
  const auto errors = tw.load(scene(R"(
    {"id": "a", "template": "guard", "parts": {
       "eyes": {"components": [{"type": "LoaderProbe", "count": 5, "label": "sharp"}]},
       "lens": {"components": [{"type": "Transform", "position": [0, 1, 0]}]}}},
    {"id": "b", "template": "guard"})"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  // Takes the first child, so child(a) is eyes and child(child(a)) is lens.
  const auto child = [](SceneObject& o) -> SceneObject& { return o.transform().child(0)->object(); };
  SceneObject& eyes_a = child(*tw.by_id("a"));
  SceneObject& eyes_b = child(*tw.by_id("b"));
  EXPECT_EQ(eyes_a.get_component<Probe>()->count, 5);
  EXPECT_EQ(eyes_a.get_component<Probe>()->label, "sharp");
  EXPECT_EQ(eyes_a.components().size(), eyes_b.components().size()) << "a part gains no component";
  // A part's transform is changed through a "Transform" entry in its components, and the value is
  // local to its parent.
  EXPECT_NEAR(child(eyes_a).transform().local_position().y, 1, 1e-6);
  // The other instance, and the template it came from, keep the template's values.
  EXPECT_EQ(eyes_b.get_component<Probe>()->count, 2);
  EXPECT_NEAR(child(eyes_b).transform().local_position().y, 0, 1e-6);
  // The root keeps 7 although eyes, which has the same component type, was changed to 5: a change
  // reaches the named part and no other.
  EXPECT_EQ(tw.by_id("a")->get_component<Probe>()->count, 7);
  LoadErrors none;
  // The template is kept and copied for later instances, so a change written into it instead of
  // the copy would leak into them. Its eyes must still have 2.
  EXPECT_EQ(child(*find_template(tw.world(), "guard", none)).get_component<Probe>()->count, 2);
}

// Each row pairs one bad input with the JSON pointer that must match exactly and a piece of text
// the message must contain.
TEST_F(SceneLoaderTest, EachBadInputHasItsOwnMessageAndNothingIsCreated) {
  struct Row {
    const char* what;
    std::string text;
    std::string pointer;
    std::string message;
  };
  // Pointers count from 0, so /objects/0/components/1/target is the second component of the first
  // object. Text that cannot be parsed has no place inside a document, hence the empty pointer of
  // the first row.
  const std::vector<Row> rows = {
      {"not JSON", R"({"format": 1, "objects": [)", "", "not JSON: line 1"},
      {"wrong format version", R"({"format": 7, "objects": []})", "/format", "format version 7 is not supported"},
      {"unknown component type", scene(R"({"id": "a", "components": [{"type": "Nope"}]})"),
       "/objects/0/components/0/type", "unknown component type 'Nope'"},
      {"unknown field", scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "colour": 1}]})"),
       "/objects/0/components/0/colour", "LoaderProbe has no field 'colour'"},
      {"wrong value type", scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "flag": "yes"}]})"),
       "/objects/0/components/0/flag", "wrong value type: expected bool"},
      {"a fraction for a whole number", scene(R"({"components": [{"type": "LoaderProbe", "count": 2.5}]})"),
       "/objects/0/components/0/count", "expected a whole number"},
      {"value outside its limits", scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "count": 11}]})"),
       "/objects/0/components/0/count", "value 11 is outside its limits [0, 10]"},
      {"duplicate id", scene(R"({"id": "a"}, {"id": "a"})"), "/objects/1/id", "duplicate id 'a'"},
      {"dangling object reference",
       scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "friend": {"object": "ghost"}}]})"),
       "/objects/0/components/0/friend/object", "dangling reference: no object with id 'ghost'"},
      {"dangling component reference",
       scene(R"({"id": "a", "components": [{"type": "LoaderProbe",
                 "target": {"component": "a", "type": "LoaderTarget"}}]})"),
       "/objects/0/components/0/target", "object 'a' has no LoaderTarget component"},
      {"reference to a component of the wrong type",
       scene(R"({"id": "a", "components": [{"type": "LoaderOther"}, {"type": "LoaderProbe",
                 "target": {"component": "a", "type": "LoaderOther"}}]})"),
       "/objects/0/components/1/target", "reference to a component of the wrong type: LoaderOther is not a LoaderTarget"},
      {"unknown operation in an event list",
       scene(R"({"id": "a", "components": [{"type": "LoaderTarget"}, {"type": "LoaderProbe",
                 "OnEvent": [{"target": {"component": "a", "type": "LoaderTarget"}, "op": "Explode"}]}]})"),
       "/objects/0/components/1/OnEvent/0/op", "unknown operation 'Explode' of LoaderTarget"},
      {"wrong argument type in an event list",
       scene(R"({"id": "a", "components": [{"type": "LoaderTarget"}, {"type": "LoaderProbe",
                 "OnEvent": [{"target": {"component": "a", "type": "LoaderTarget"}, "op": "HitBy", "arg": "lots"}]}]})"),
       "/objects/0/components/1/OnEvent/0/arg", "wrong argument type: operation 'HitBy' takes int"},
      {"unknown tag", scene(R"({"id": "a", "tag": "Boss"})"), "/objects/0/tag", "unknown tag 'Boss'"},
      {"unknown layer", scene(R"({"id": "a", "layer": "Lava"})"), "/objects/0/layer", "unknown layer 'Lava'"},
      {"parent cycle", scene(R"({"id": "a", "parent": "b"}, {"id": "b", "parent": "a"})"), "/objects/1/parent",
       "parent cycle"},
      {"missing asset file",
       scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "note": {"note": "notes/none.txt"}}]})"),
       "/objects/0/components/0/note/note", "missing asset file 'notes/none.txt'"},
      {"an asset path leaving the content folder",
       scene(R"({"id": "a", "components": [{"type": "LoaderProbe", "note": {"note": "../../etc/passwd"}}]})"),
       "/objects/0/components/0/note/note", "must be relative to the content folder"},
      {"a template that includes itself", scene(R"({"id": "a", "template": "loop"})"), "", "includes itself"},
      {"an unknown part", scene(R"({"id": "a", "template": "guard", "parts": {"ears": {"components": []}}})"),
       "/objects/0/parts/ears", "template 'guard' has no part with id 'ears'"},
      {"the root as a part", scene(R"({"id": "a", "template": "guard", "parts": {"root": {"components": []}}})"),
       "/objects/0/parts/root", "'root' is the template's root: change it in the instance's own \"components\""},
      {"a component type the part does not have",
       scene(R"({"id": "a", "template": "guard", "parts": {"lens": {"components": [{"type": "LoaderProbe"}]}}})"),
       "/objects/0/parts/lens/components/0/type", "part 'lens' has no LoaderProbe component to change"},
      {"a bad field of a part",
       scene(R"({"id": "a", "template": "guard",
                 "parts": {"eyes": {"components": [{"type": "LoaderProbe", "count": 11}]}}})"),
       "/objects/0/parts/eyes/components/0/count", "value 11 is outside its limits [0, 10]"},
      {"a part entry with other keys",
       scene(R"({"id": "a", "template": "guard", "parts": {"eyes": {"active": false}}})"),
       "/objects/0/parts/eyes/active", "unknown key 'active' in a part"},
      {"parts of an object that is no template instance", scene(R"({"id": "a", "parts": {}})"), "/objects/0/parts",
       "only a template instance has parts to change"},
  };
  LoadErrors none;
  ASSERT_TRUE(find_template(tw.world(), "guard", none));  // loaded once, kept hidden: not a leftover
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Counted afresh for each row, after the guard template was loaded above. Otherwise the
    // template's own hidden objects would look like leftovers in the first row that uses it.
    const int before = tw->live_object_count();
    const LoadErrors errors = tw.load(row.text, "scenes/Bad.json");
    ASSERT_FALSE(errors.empty());
    // Any of the reported errors may be the expected one, since the loader can return several for
    // one text.
    bool found = false;
    for (const LoadError& e : errors) {
      if (e.pointer == row.pointer && e.text().find(row.message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "got: " << errors.front().text();
    // The loop is found inside the template and not in the scene's text, so the scene's file name
    // is not required of that error.
    if (std::string(row.what) != "a template that includes itself") {
      EXPECT_EQ(errors.front().file, "scenes/Bad.json");
    }
    EXPECT_EQ(tw->live_object_count(), before) << "a broken scene left objects behind";
  }
}

// Both bad names are reported in one pass, so the parser goes on after the first. The file check
// looks for scenes/NAME.json under the given folder.
TEST(ProjectSettingsFile, BuildListNamesScenesThatExist) {
  ProjectSettings s;
  LoadErrors errors;
  const std::string dir = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(parse_project_settings(R"({"format": 1, "build_list": ["NoSuchScene", "Bad@Name"]})", dir, s, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].text(), "project.json:/build_list/0: unknown scene 'NoSuchScene': there is no scenes/NoSuchScene.json");
  EXPECT_EQ(errors[1].pointer, "/build_list/1");

  // An axis source that is not a text ended the game with the JSON library's exception.
  errors.clear();
  // The text leaves out "build_list" as well, which is why the source error is the second in the
  // list and not the first.
  EXPECT_FALSE(parse_project_settings(
      R"({"format": 1, "input": {"axes": [{"name": "Horizontal", "source": 1}]}})", dir, s, errors));
  ASSERT_EQ(errors.size(), 2u);  // the missing build list, then the source
  EXPECT_EQ(errors[1].text(),
            "project.json:/input/axes/0/source: an axis source is a text (keys, mouse x, mouse y, mouse wheel)");
}

TEST(ProjectSettingsFile, TextureAnisotropyIsReadWithinItsRange) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  // The value is pasted in as raw JSON, which lets the same helper write the number 2 and the
  // quoted text "4".
  auto level = [](const char* value) {
    return std::string(R"({"format": 1, "build_list": [], "quality_levels": [{"name": "A", "render": {"texture_anisotropy": )") +
           value + "}}]}";
  };
  ProjectSettings s;
  LoadErrors errors;
  parse_project_settings(level("2"), dir, s, errors);
  ASSERT_EQ(s.quality_levels.size(), 1u);
  EXPECT_EQ(s.quality_levels[0].render.texture_anisotropy, 2);
  // 0 and 17 fall outside the range, and "4" is a text where a number is needed.
  for (const char* bad : {"0", "17", "\"4\""}) {
    errors.clear();
    parse_project_settings(level(bad), dir, s, errors);
    // Looks for the pointer among all errors, so other complaints about this minimal file do not
    // matter.
    const bool named = std::any_of(errors.begin(), errors.end(), [](const LoadError& e) {
      return e.pointer == "/quality_levels/0/render/texture_anisotropy";
    });
    EXPECT_TRUE(named) << bad;
  }
}
