/*
 * Checks how a material finds its property values and who shares it. A value set on the material
 * wins, then the shader's default, then a plain default with a logged message. Copying properties
 * and asking a renderer for its own material must both leave the source as it was loaded. The last
 * test loads textures, sprites and materials from files and expects an error naming the file and
 * line for bad ones.
 */
#include "platform/render/Material.h"

#include "RenderFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

using namespace engine;

namespace {

class MaterialTest : public rendertest::RenderFixture {};

TEST_F(MaterialTest, CopyTakesEveryPropertyOfTheSourceIncludingItsShaderDefaultsAndKeepsTheRest) {
    auto body = Material::find("test_body");
    auto red = Material::find("test_gloss_red");
    ASSERT_TRUE(body && red);
    auto farsel = Shader::find("test_farsel");
    // The shader is changed before the copy so that the check below can tell whether the copy
    // brings the other material's shader along.
    body->setShader(farsel);
    body->copyPropertiesFromMaterial(*red);

    EXPECT_EQ(body->shader(), farsel); // the copy leaves the shader alone
    EXPECT_EQ(body->color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(body->getFloat("_Metallic"), 0.8f);
    // Not set on the palette material: its shader's default comes across.
    EXPECT_FLOAT_EQ(body->getFloat("_Glossiness"), 0.5f);
    // The test_body material has a texture when loaded, so a null here shows that an empty texture
    // slot is copied too.
    EXPECT_EQ(body->mainTexture(), nullptr);
    // The palette knows nothing of _BumpScale; the body keeps its own.
    EXPECT_FLOAT_EQ(body->getFloat("_BumpScale"), 1.0f);
    // The palette itself is untouched.
    EXPECT_FALSE(red->hasProperty("_BumpScale"));
}

TEST_F(MaterialTest, PropertiesFallBackToTheShaderAndMissingOnesReadDefaultsWithOneMessage) {
    auto m = Material::create(Shader::find("test_farsel"));
    EXPECT_TRUE(m->hasProperty("_FlakeSize"));
    EXPECT_FLOAT_EQ(m->getFloat("_FlakeSize"), 0.1f);
    EXPECT_FALSE(m->hasProperty("_Metallic"));
    EXPECT_FLOAT_EQ(m->getFloat("_Metallic"), 0.0f);
    // The second read is there for the count below: it must give the same value without logging
    // again.
    EXPECT_FLOAT_EQ(m->getFloat("_Metallic"), 0.0f);
    int reports = 0;
    for (const auto& l : Log::lines())
        reports += l.text.find("_Metallic") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // Setting a value the shader does not declare adds the property to this material, so
    // hasProperty() turns true.
    m->setFloat("_Metallic", 0.4f);
    EXPECT_TRUE(m->hasProperty("_Metallic"));
    EXPECT_FLOAT_EQ(m->getFloat("_Metallic"), 0.4f);
}

TEST_F(MaterialTest, RendererMaterialIsOneOwnCopyAndTheSharedOneStaysAsLoaded) {
    GameObject* car = w.createObject("Car");
    auto* r = car->addComponent<MeshRenderer>();
    auto shared = Material::find("test_body");
    r->setSharedMaterial(shared);

    auto own = r->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(r->material(), own); // made once
    // The copy takes the place of the loaded material in the renderer, so sharedMaterial() returns
    // it as well.
    EXPECT_EQ(r->sharedMaterial(), own);
    own->setFloat("_Metallic", 0.9f);
    EXPECT_FLOAT_EQ(shared->getFloat("_Metallic"), 0.1f);
    EXPECT_EQ(own->displayName(), "test_body (Instance)");
    // A second renderer of the same material still shares the loaded one.
    auto* r2 = w.createObject("Car2")->addComponent<MeshRenderer>();
    r2->setSharedMaterial(Material::find("test_body"));
    EXPECT_EQ(r2->sharedMaterial(), shared);
    // Assigning a shared material again ends the renderer's own copy.
    r->setSharedMaterial(shared);
    EXPECT_NE(r->material(), own);
}

TEST_F(MaterialTest, AssetFilesLoadWithTheirSizesAndBadOnesAreRefusedWithThePlace) {
    auto png = Texture::find("test_sticker");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 3);
    EXPECT_EQ(png->height, 5);
    auto sprite = Sprite::find("test_lamp");
    ASSERT_TRUE(sprite);
    // The sprite refers to the very texture object found above, not a second load of it, and its
    // rectangle covers only 2 by 3 of the 3 by 5 pixels.
    EXPECT_EQ(sprite->texture, png);
    EXPECT_EQ(sprite->rect, (PixelRect{0, 0, 2, 3}));
    EXPECT_EQ(Material::find("test_body")->mainTexture()->width, 256);

    std::string error;
    EXPECT_FALSE(AssetDatabase::instance().load("material", "test_bad_texture", error));
    EXPECT_NE(error.find("test_bad_texture.json:2:"), std::string::npos) << error;
    EXPECT_NE(error.find("test_missing"), std::string::npos) << error;
    EXPECT_FALSE(AssetDatabase::instance().load("anim", "test_bad_keys", error));
    EXPECT_NE(error.find("test_bad_keys.json:1:"), std::string::npos) << error;
}

} // namespace
