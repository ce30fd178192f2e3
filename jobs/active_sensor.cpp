/*
 * Ties an active_sensor to the controller's target sensor: m_lock is given its driver mutex and
 * m_sensor its sensor, or null and nothing when there is none.
 */
#include "jobs/active_sensor.h"

#include "controller/MasterControl.h"
#include "controller/master_globals.h"
#include "sensors/CTargetSensor.h"

namespace {

CTargetSensor *sensor_factory()
{
    return g_master ? g_master->getTargetSensor() : nullptr;
}

} // namespace

active_sensor::active_sensor()
    : m_lock(sensor_factory() ? &sensor_factory()->DriverMutex() : nullptr)
{
    if (CTargetSensor *factory = sensor_factory())
        m_sensor = factory->GetSensor();
}
