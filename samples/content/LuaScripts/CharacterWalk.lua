-- The sample's character walk: loads the sample field (its scene, its navigation mesh and the
-- root-motion curves), makes the player through the character service and walks it round the
-- field's wall with CharacterActor.PositionMove. Each path node the player heads for and its
-- arrival are logged; `done` is set once it has arrived (or the walk cannot happen).
local Resource = Kestrune.Resource.KesResource
local Character = Kestrune.Character
local Navigation = Kestrune.Navigation.KesNavigation

local Walk = { done = false }

local user = {}  -- the walk's user of the assets it loads
local start = Vector3.New(-5, 0, 0)
local target = Vector3.New(5, 0, 0)
local speed = 4
local actor
local model
local nodes = 0
local walking = false

local function Say(text)
    Log("Sample game: " .. text)
end

local function Fail(text)
    LogError("Sample game: " .. text)
    Walk.done = true
end

local function Where(v)
    return string.format("(%.1f, %.1f, %.1f)", v.x, v.y, v.z)
end

-- The mover reports every node the local player heads for.
Role = Role or {}
function Role.SendPlayerMove(node)
    nodes = nodes + 1
    Say("the player heads for node " .. nodes .. " " .. Where(node))
end

local function OnArrived()
    if Walk.done then return end
    Walk.done = true
    Say("the player arrived at " .. Where(actor.position) .. " after " .. nodes .. " nodes")
end

-- The animator has its controller (the root-motion key): bind it and walk.
local function OnAnimatorChanged()
    local animator = model.Animator
    if walking or animator == nil or IsNull(animator) then return end
    walking = true
    actor:SetAnimator(animator)
    actor.MoveToNodeDoneHandler = OnArrived
    Say("the player walks from " .. Where(actor.position) .. " to " .. Where(target))
    actor:PositionMove(target, speed)
end

local function MakePlayer()
    local player = Engine.GameObject.New("Player")
    player.transform.position = start
    actor = player:AddComponent("Kestrune.Character.CharacterActor")
    actor.isPlayer = true
    actor:Teleport(start, false)
    model = Character.KesCharacter.GetCharacterModel(player.transform, function()
        Say("the player's body is ready (" .. model.Body.name .. ", " .. #model.Renderers .. " renderers)")
    end)
    model.OnAnimatorChanged = OnAnimatorChanged
    model.OnMaterialChanged = function(material)
        Say("the player's part material " .. material.name .. " is on")
    end
    model:SetAvatar(1, 0)
    model:SetPart(0, 1, 1)  -- head 1, material 1
    model:SetPart(1, 1, 1)  -- body 1, material 1
end

-- The script host lives on the main camera: it must outlive the main scene, which the field's
-- scene replaces. Over the field it looks at the walk.
local function KeepCamera()
    local camera = Engine.Camera.main
    if camera == nil or IsNull(camera) then return end
    Engine.Object.DontDestroyOnLoad(camera.gameObject)
    camera.transform.position = Vector3.New(0, 14, -16)
    camera.transform.rotation = Quaternion.Euler(40, 0, 0)
end

function Walk.Start()
    Character.KesRootMotion.Initialize()
    KeepCamera()
    Resource.Load("SampleField", user, function()
        local mesh = Resource.GetLocalUrl("Binary/SampleField.bin", false)
        Navigation.Initialize(mesh)
        if not Navigation.IsLoadNavMeshData then return Fail("no navigation mesh at " .. mesh) end
        Say("the sample field is loaded with its navigation mesh")
        MakePlayer()
    end)
end

return Walk
