-- The enemy field of BM_EngineVsBareBox2D on LOVE's physics: walkers with 1 x 2 sensor boxes in
-- rows of 100 (1.5 apart, rows 2.5 apart) at 16 units a metre, walking left by position writes at
-- 1 + 0.3 * (i % 7) units a second, wrapped back by 240 past -60, stepped at a fixed 0.02 s in
-- 1/60 s frames, a begin callback counting the sensor pairs. The frame window is the benchmark's:
-- 60 frames in, then on until the first overtaking, then 120 frames timed.
-- Run: love bench/love N... ; prints "love N=<n> frame_us=<mean> begins_per_frame=<b>" per size.

local kFrame, kStep = 1 / 60, 0.02
local kPerRow, kWrapBelow, kWrapBy = 100, -60, 240
local kUnitsPerMetre = 16
local kTimedFrames, kMaxFramesBeforeOvertaking = 120, 600

local function field(n)
    local world = love.physics.newWorld(0, 0, false) -- awake bodies, as the engine keeps them
    local begins = 0
    world:setCallbacks(function(a, b)
        if a:isSensor() or b:isSensor() then begins = begins + 1 end
    end)
    local bodies, speeds = {}, {}
    for i = 0, n - 1 do
        local x, y = (i % kPerRow) * 1.5, math.floor(i / kPerRow) * 2.5
        local body = love.physics.newBody(world, x, y, "dynamic")
        body:setGravityScale(0)
        body:setFixedRotation(true)
        local fixture = love.physics.newFixture(body, love.physics.newRectangleShape(1, 2), 1)
        fixture:setSensor(true)
        bodies[i + 1], speeds[i + 1] = body, 1 + (i % 7) * 0.3
    end
    local accumulator = 0
    local function frame()
        for i = 1, n do
            local body = bodies[i]
            local x, y = body:getPosition()
            x = x - speeds[i] * kFrame
            if x < kWrapBelow then x = x + kWrapBy end
            body:setPosition(x, y)
        end
        accumulator = accumulator + kFrame
        while accumulator + 1e-7 >= kStep do
            accumulator = accumulator - kStep
            world:update(kStep, 8, 3)
        end
    end
    return frame, function() return begins end, world
end

local function run(n)
    local frame, begins, world = field(n)
    for _ = 1, 60 do frame() end
    for _ = 1, kMaxFramesBeforeOvertaking do
        if begins() > 0 then break end
        frame()
    end
    local before = begins()
    local t0 = love.timer.getTime()
    for _ = 1, kTimedFrames do frame() end
    local seconds = love.timer.getTime() - t0
    io.write(string.format("love N=%d frame_us=%.1f begins_per_frame=%.2f\n", n, seconds / kTimedFrames * 1e6,
        (begins() - before) / kTimedFrames))
    io.flush()
    world:destroy()
    collectgarbage()
end

function love.load(args)
    love.physics.setMeter(kUnitsPerMetre)
    local sizes = {}
    for _, a in ipairs(args) do
        local n = tonumber(a)
        if n then sizes[#sizes + 1] = math.floor(n) end
    end
    if #sizes == 0 then sizes = {100, 1000, 5000, 10000} end
    for _, n in ipairs(sizes) do run(n) end
    love.event.quit(0)
end
